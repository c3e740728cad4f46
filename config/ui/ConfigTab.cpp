#include "config/ui/ConfigTab.h"

#include "resources/FormKit.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using FormKit::Make;

namespace {

struct GridRow
{
    const char *label;
    const char *caption;
    const char *boxes[3];   // Delay, Interval, Pics
    const char *initial[3];
    int pictureLength;
};

const GridRow Grid[] = {
    {"LblDoorOpens", "Door Opens", {"NumDoorOpensDelay", "NumDoorOpensInterval", "NumDoorOpensPic"}, {"5", "2", "5"}, 2},
    {"LblDoorClose", "Door Closes", {"NumDoorClosesDelay", "NumDoorClosesInterval", "NumDoorClosesPic"}, {"5", "2", "5"}, 2},
    {"LblEmergency", "Emergency Button", {"NumDriverDelay", "NumDriverInterval", "NumDriverPic"}, {"0", "2", "5"}, 3},
    {"LblMeterButt", "Meter", {"NumMeterDelay", "NumMeterInterval", "NumMeterPic"}, {"0", "2", "0"}, 2},
    {"LblToplightOn", "Top Light On", {"NumTopOnDelay", "NumTopOnInt", "NumTopOnPic"}, {"0", "0", "0"}, 2},
    {"LblToplightOff", "Top Light Off", {"NumTopOffDelay", "NumTopOffInt", "NumTopOffPic"}, {"0", "0", "0"}, 2},
};

}

ConfigTab::ConfigTab(DeviceLink &link, QWidget *parent)
    : QWidget(parent)
    , m_link(link)
{
    const double colLeft[] = {2280, 3000, 3720};
    const char *headNames[] = {"LblDelay", "LblInter", "LblPics"};
    const char *headTexts[] = {"Delay", "Interval", "Pics."};
    for (int c = 0; c < 3; ++c)
        Make<QLabel>(this, QString::fromLatin1(headNames[c]), colLeft[c], 240, 700, 255)->setText(QString::fromLatin1(headTexts[c]));
    double top = 540;
    for (const GridRow &row : Grid) {
        auto *label = Make<QLabel>(this, QString::fromLatin1(row.label), 120, top + 30, 2100, 255);
        label->setText(QString::fromLatin1(row.caption));
        const bool meter = QByteArray(row.label) == "LblMeterButt";
        label->setEnabled(!meter);
        for (int c = 0; c < 3; ++c) {
            auto *box = Make<QLineEdit>(this, QString::fromLatin1(row.boxes[c]), colLeft[c], top, 615, 315);
            box->setAlignment(Qt::AlignCenter);
            box->setText(QString::fromLatin1(row.initial[c]));
            box->setMaxLength(c == 1 ? 1 : c == 2 ? row.pictureLength : 2);
            box->setEnabled(!meter);
        }
        top += 390;
    }

    Make<QLabel>(this, QStringLiteral("LblTaxiNum1"), 120, 3030, 2100, 255)->setText(QStringLiteral("Taxi Number"));
    Make<QLineEdit>(this, QStringLiteral("txtTaxiNumber"), 2280, 3000, 2055, 315)->setMaxLength(20);
    Make<QLabel>(this, QStringLiteral("LblUsertxt1"), 120, 3420, 2100, 255)->setText(QStringLiteral("User Text"));
    Make<QLineEdit>(this, QStringLiteral("txtUserString"), 2280, 3390, 2055, 315)->setMaxLength(20);
    auto *baud = Make<QComboBox>(this, QStringLiteral("CmboBaud"), 2280, 3780, 2055, 315);
    baud->setEditable(true);
    baud->addItems({QStringLiteral("115200"), QStringLiteral("57600"), QStringLiteral("38400"), QStringLiteral("19200"),
                    QStringLiteral("9600"), QStringLiteral("4800"), QStringLiteral("2400"), QStringLiteral("1200")});
    baud->setCurrentIndex(-1);
    baud->setEditText(QStringLiteral("BAUDRATE"));

    auto *note = Make<QLabel>(this, QStringLiteral("LblProtInfo"), 120, 4260, 4215, 735);
    note->setWordWrap(true);
    note->setText(QStringLiteral("The unit will automatically delete both protected and unprotected pictures older than 30 days"));
    Make<QPushButton>(this, QStringLiteral("CmdRTCUpdate"), 120, 5160, 2055, 495)->setText(QStringLiteral("Synchronise Time and Date"));
    CmdFormat = Make<QPushButton>(this, QStringLiteral("CmdFormat"), 2280, 5160, 2055, 495);
    CmdFormat->setText(QStringLiteral("Erase all Pictures"));

    txtNeedUpdate = Make<QPlainTextEdit>(this, QStringLiteral("txtNeedUpdate"), 4680, 240, 2535, 615);
    txtNeedUpdate->setReadOnly(true);
    CmdWriteUnit = Make<QPushButton>(this, QStringLiteral("CmdWriteUnit"), 4680, 900, 2535, 375);
    CmdWriteUnit->setText(QStringLiteral("Write to Unit"));
    Make<QPushButton>(this, QStringLiteral("CmdReadUnit"), 4680, 1320, 2535, 375)->setText(QStringLiteral("Read from Unit"));
    Make<QPushButton>(this, QStringLiteral("CmdWriteToFile"), 4680, 1920, 2535, 375)->setText(QStringLiteral("Write to File"));
    Make<QPushButton>(this, QStringLiteral("CmdImportConfig"), 4680, 2340, 2535, 375)->setText(QStringLiteral("Import Config form Disk"));
    Make<QPushButton>(this, QStringLiteral("CmdRemoveFile"), 4680, 2760, 2535, 375)->setText(QStringLiteral("Delete Selected File"));

    FileLstConfig = Make<QListWidget>(this, QStringLiteral("FileLstConfig"), 7440, 240, 3135, 5415);
    connect(FileLstConfig, &QListWidget::itemClicked, this, [this] { FileLstConfigClick(); });
}

void ConfigTab::SetFileFolder(const QString &folder)
{
    m_folder = folder;
    FileLstConfig->clear();
    FileLstConfig->addItems(QDir(folder).entryList({QStringLiteral("*.ZK4")}, QDir::Files, QDir::Name));
}

void ConfigTab::SelectConfigFile(const QString &name)
{
    for (int i = 0; i < FileLstConfig->count(); ++i) {
        if (FileLstConfig->item(i)->text() == name) {
            FileLstConfig->setCurrentRow(i);
            FileLstConfigClick();
        }
    }
}

QString ConfigTab::SelectedConfigFile() const
{
    const QListWidgetItem *item = FileLstConfig->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}
