/*
 * Builds the Information tab from the Rows table and keeps its boxes and the unit's readout in
 * step in both directions. When UnitInfo changes, ShowInfo copies each of its boxes' texts into
 * the line edit with the same object name. When another tab writes a box, textChanged passes the
 * text to TakeBoxText, which stores it in the matching UnitInfo field; m_showing keeps ShowInfo's
 * own writes from coming back that way. A label beside the time box shows the drift between the
 * unit's clock and the workstation's.
 */
#include "info/ui/InfoTab.h"

#include "device/UnitSession.h"

#include "device/ClockDrift.h"
#include "resources/FormKit.h"
#include "resources/StringTable.h"

#include <QLabel>
#include <QLineEdit>

#include <iterator>

using FormKit::Make;

namespace {

// One row of the tab: the object names of its value box and caption label, and the string-table
// number of the caption.
struct Row
{
    const char *box;
    const char *label;
    int caption;  // text number
};

// Three groups: hardware, software, user configuration.
const Row Rows[] = {
    {"TxtCPU_ID", "LblCPU", 133},
    {"TxtCPU_VER", "LblCPUVer", 134},
    {"TxtADC_VER", "LblADCVer", 135},
    {"TxtFWFL_ID", "LblFWflID", 136},
    {"TxtSTFL_ID", "LblSTflID", 137},
    {"TxtPCB_VER", "LblPCBver", 138},
    {"TxtSerNO", "LblSerNum", 140},
    {"TxtSoftVer", "LblFrmVer", 141},
    {"TxtTimeDate", "LblTimeDate", 142},
    {"TxtTAXI_NO", "LblTaxiNum", 144},
    {"TxtTAXI_STR", "LblUsertxt", 145},
};

}

// The names keep the order of Rows, and TakeBoxText picks a UnitInfo field by position in this
// list, so Rows and that field list must keep the same order.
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

InfoTab::InfoTab(UnitSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_info(session)
    , m_update(session, m_info)
{
    QFont bold = font();
    bold.setBold(true);
    // firstRow is the row a heading goes above: rows 0 to 5 are hardware, 6 to 8 software, 9 and
    // 10 user configuration.
    const struct { const char *name; int text; int firstRow; } headings[] = {
        {"LblHWInfo", 132, 0},
        {"LblSftCon", 139, 6},
        {"LblConfigInfo", 143, 9},
    };
    // Each heading and each row moves down by 330; for example the first heading is placed at 300,
    // and the first row's box at 570 with its label at 600.
    double top = 240;
    int next = 0;
    for (int row = 0; row < static_cast<int>(std::size(Rows)); ++row) {
        if (next < 3 && headings[next].firstRow == row) {
            auto *label = Make<QLabel>(this, QString::fromLatin1(headings[next].name), 240, top + 60, 7000, 255);
            label->setText(Txt(headings[next].text));
            label->setFont(bold);
            top += 330;
            ++next;
        }
        const Row &r = Rows[row];
        auto *label = Make<QLabel>(this, QString::fromLatin1(r.label), 600, top + 30, 2500, 255);
        label->setText(Txt(r.caption));
        auto *box = Make<QLineEdit>(this, QString::fromLatin1(r.box), 3200, top, 4200, 315);
        label->setBuddy(box);
        FormKit::ShowAsValue(box);
        box->setFont(bold);
        // Other tabs write some boxes themselves (the update's serial
        // check, tests of a unit): the readout follows what the box shows.
        const QString name = box->objectName();
        connect(box, &QLineEdit::textChanged, this, [this, name](const QString &text) { TakeBoxText(name, text); });
        top += 330;
    }
    connect(&m_info, &UnitInfo::Changed, this, &InfoTab::ShowInfo);

    // Beside "Time and Date": how far the unit's clock is from ours. The
    // unit's clock is compared with ours at the moment it was read, not when
    // the box is filled several commands later; a time typed or put into
    // the box otherwise is compared with the time now.
    QLineEdit *clock = Box(QStringLiteral("TxtTimeDate"));
    LblClockDrift = Make<QLabel>(this, QStringLiteral("LblClockDrift"), 7500, 0, 3200, 255);
    // Centres the drift label vertically on the time box, whatever the two heights are.
    LblClockDrift->move(LblClockDrift->x(), clock->y() + (clock->height() - LblClockDrift->height()) / 2);
    connect(clock, &QLineEdit::textChanged, this, [this](const QString &text) {
        const std::optional<UnitClockReading> &read = m_session.facts().clock;
        // The read time is used only while the box holds exactly the text the session recorded and
        // that time is valid; any other text is compared with Clock().
        const bool fromUnit = read && read->text == text && read->readAt.isValid();
        LblClockDrift->setText(ClockDrift::Describe(text, fromUnit ? read->readAt : Clock()));
    });
}

void InfoTab::ReadUnitInfo()
{
    m_info.ReadUnitInfo();
}

void InfoTab::ReadUpdateInfo()
{
    m_update.ReadUpdateInfo();
}

void InfoTab::ShowInfo()
{
    // Only boxes whose text differs are set, so unchanged boxes emit no textChanged.
    m_showing = true;
    for (const UnitInfo::Box &b : m_info.Boxes())
        if (QLineEdit *box = Box(QString::fromLatin1(b.name)))
            if (box->text() != b.value)
                box->setText(b.value);
    m_showing = false;
}

void InfoTab::TakeBoxText(const QString &name, const QString &text)
{
    if (m_showing)
        return;
    QString *fields[] = {&m_info.TxtCPU_ID, &m_info.TxtCPU_VER, &m_info.TxtADC_VER, &m_info.TxtFWFL_ID,
                         &m_info.TxtSTFL_ID, &m_info.TxtPCB_VER, &m_info.TxtSerNO, &m_info.TxtSoftVer,
                         &m_info.TxtTimeDate, &m_info.TxtTAXI_NO, &m_info.TxtTAXI_STR};
    const int i = BoxNames().indexOf(name);
    // A name not in the list gives -1 and is ignored.
    if (i >= 0 && i < static_cast<int>(std::size(fields)))
        *fields[i] = text;
}

QLineEdit *InfoTab::Box(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

void InfoTab::ClearBoxes()
{
    m_info.Clear();
}
