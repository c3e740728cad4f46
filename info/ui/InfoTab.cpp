#include "info/ui/InfoTab.h"

#include "resources/FormKit.h"

#include <QLabel>
#include <QLineEdit>

#include <iterator>

using FormKit::Make;

namespace {

struct Row
{
    const char *box;
    const char *label;
    const char *caption;
};

// Three groups: hardware, software, user configuration.
const Row Rows[] = {
    {"TxtCPU_ID", "LblCPU", "CPU ID"},
    {"TxtCPU_VER", "LblCPUVer", "CPU Version"},
    {"TxtADC_VER", "LblADCVer", "ADC Version"},
    {"TxtFWFL_ID", "LblFWflID", "Firmware Flash ID"},
    {"TxtSTFL_ID", "LblSTflID", "Picture Flash ID"},
    {"TxtPCB_VER", "LblPCBver", "PCB Version"},
    {"TxtSerNO", "LblSerNum", "Serial No."},
    {"TxtSoftVer", "LblFrmVer", "Firmware Version"},
    {"TxtTimeDate", "LblTimeDate", "Time and Date"},
    {"TxtTAXI_NO", "LblTaxiNum", "Taxi Number"},
    {"TxtTAXI_STR", "LblUsertxt", "User Text"},
};

}

const QStringList &InfoTab::BoxNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const Row &row : Rows)
            list << QString::fromLatin1(row.box);
        return list;
    }();
    return names;
}

InfoTab::InfoTab(DeviceLink &link, QWidget *parent)
    : QWidget(parent)
    , m_link(link)
{
    QFont bold = font();
    bold.setBold(true);
    const struct { const char *name; const char *text; int firstRow; } headings[] = {
        {"LblHWInfo", "HARDWARE COMPONENT INFORMATION", 0},
        {"LblSftCon", "SOFTWARE CONFIGURATION INFORMATION", 6},
        {"LblConfigInfo", "USER CONFIGURATION INFORMATION", 9},
    };
    double top = 120;
    int next = 0;
    for (int row = 0; row < static_cast<int>(std::size(Rows)); ++row) {
        if (next < 3 && headings[next].firstRow == row) {
            auto *label = Make<QLabel>(this, QString::fromLatin1(headings[next].name), 240, top + 60, 7000, 255);
            label->setText(QString::fromLatin1(headings[next].text));
            label->setFont(bold);
            top += 330;
            ++next;
        }
        const Row &r = Rows[row];
        Make<QLabel>(this, QString::fromLatin1(r.label), 600, top + 30, 2500, 255)->setText(QString::fromLatin1(r.caption));
        auto *box = Make<QLineEdit>(this, QString::fromLatin1(r.box), 3200, top, 4200, 315);
        box->setEnabled(false);
        box->setFont(bold);
        top += 330;
    }
}

QLineEdit *InfoTab::Box(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

void InfoTab::ClearBoxes()
{
    for (const QString &name : BoxNames())
        if (QLineEdit *box = Box(name))
            box->clear();
}
