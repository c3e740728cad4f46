/*
 * Builds the Configuration tab's controls at fixed positions and forwards the main window's
 * operations to the configuration core. The constructor lays out the column heads and the 6 by 3
 * trigger grid from the TriggerBox table. It then adds the taxi number, user text and baud fields,
 * the housekeeping and file buttons, and the file list. Until Attach sets the core, each
 * forwarding method does nothing or returns an empty or false value. File dialogs default to the
 * owned platform ones, and SetFileDialogs can swap them.
 */
#include "config/ui/ConfigTab.h"

#include "config/ConfigCore.h"
#include "config/ui/ConfigFileDialogs.h"
#include "config/ui/TriggerEdit.h"
#include "resources/FormKit.h"
#include "resources/StringTable.h"
#include "resources/WrapButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using FormKit::Make;

namespace {

// Text numbers of the row captions: Door Opens, Door Closes, Emergency Button,
// Meter, Top Light On, Top Light Off.
const int RowCaptions[TriggerBox::RowCount] = {152, 153, 155, 156, 782, 783};

}

ConfigTab::ConfigTab(UnitSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_platformDialogs(std::make_unique<PlatformConfigFileDialogs>())
    , m_dialogs(m_platformDialogs.get())
{
    // These are the left edges of the Delay, Interval and Pics columns, shared by the heads and
    // the boxes below them.
    const double colLeft[] = {2280, 3000, 3720};
    const char *headNames[] = {"LblDelay", "LblInter", "LblPics"};
    const int headTexts[] = {160, 161, 162};
    QLabel *heads[3];
    for (int c = 0; c < 3; ++c) {
        heads[c] = Make<QLabel>(this, QString::fromLatin1(headNames[c]), colLeft[c], 240, 700, 255);
        heads[c]->setText(Txt(headTexts[c]));
    }
    // Rows start at 540 and step by 390. The sixth row therefore sits at 540 + 5 * 390 = 2490,
    // above the taxi number field at 3000.
    double top = 540;
    for (int r = 0; r < TriggerBox::RowCount; ++r) {
        const CfgRow row = static_cast<CfgRow>(r);
        // The Meter Button row waits for a firmware version that has it.
        const bool enabled = row != CfgRow::Meter;
        // Each row label's control name comes from TriggerBox::RowLabel, and its caption from
        // RowCaptions in the same row order.
        m_labels[r] = Make<QLabel>(this, QString::fromLatin1(TriggerBox::RowLabel(row)), 120, top + 30, 2100, 255);
        m_labels[r]->setText(Txt(RowCaptions[r]));
        m_labels[r]->setEnabled(enabled);
        for (int c = 0; c < 3; ++c) {
            // Index gives row * 3 + column, so m_boxes follows the TriggerBox table order. For
            // example, Top Light Off with Interval is 5 * 3 + 1 = 16.
            const int index = TriggerBox::Index(row, static_cast<CfgColumn>(c));
            const TriggerBox &spec = TriggerBox::At(index);
            auto *box = Make<TriggerEdit>(this, QString::fromLatin1(spec.name), colLeft[c], top, 615, 315);
            box->setAlignment(Qt::AlignCenter);
            box->setText(QString::fromLatin1(spec.initial));
            // maxLength comes from the table and can exceed the width in Config, as for the
            // Emergency Pics box (3 against 2).
            box->setMaxLength(spec.maxLength);
            box->setEnabled(enabled);
            // Read out by its row and column: "Door Opens Delay".
            box->setAccessibleName(m_labels[r]->text() + QLatin1Char(' ') + heads[c]->text());
            m_boxes[index] = box;
        }
        top += 390;
    }

    auto *taxiLabel = Make<QLabel>(this, QStringLiteral("LblTaxiNum1"), 120, 3030, 2100, 255);
    taxiLabel->setText(Txt(144));
    txtTaxiNumber = Make<QLineEdit>(this, QStringLiteral("txtTaxiNumber"), 2280, 3000, 2055, 315);
    // The editor keeps the first 20 characters and marks what it cut.
    txtTaxiNumber->setMaxLength(255);
    // Making the field the label's buddy lets the label's mnemonic, if it has one, move focus to
    // the field.
    taxiLabel->setBuddy(txtTaxiNumber);
    auto *userLabel = Make<QLabel>(this, QStringLiteral("LblUsertxt1"), 120, 3420, 2100, 255);
    userLabel->setText(Txt(145));
    txtUserString = Make<QLineEdit>(this, QStringLiteral("txtUserString"), 2280, 3390, 2055, 315);
    txtUserString->setMaxLength(255);
    userLabel->setBuddy(txtUserString);
    auto *baudLabel = Make<QLabel>(this, QStringLiteral("LblBaud"), 120, 3810, 2100, 255);
    baudLabel->setText(Txt(295));
    CmboBaud = Make<QComboBox>(this, QStringLiteral("CmboBaud"), 2280, 3780, 2055, 315);
    baudLabel->setBuddy(CmboBaud);
    // A drop-down list and a list are read out by their own names, not by their labels'.
    CmboBaud->setAccessibleName(baudLabel->text());
    CmboBaud->setEditable(true);
    // What is typed into the list's text is never added to its entries.
    CmboBaud->setInsertPolicy(QComboBox::NoInsert);
    CmboBaud->addItems(ConfigEditor::BaudList());
    // No list entry is chosen at start. The edit text shows the initial baud text instead.
    CmboBaud->setCurrentIndex(-1);
    CmboBaud->setEditText(ConfigEditor::BaudInitialText());

    auto *note = Make<QLabel>(this, QStringLiteral("LblProtInfo"), 120, 4260, 4215, 735);
    note->setWordWrap(true);
    note->setText(Txt(221));
    CmdRTCUpdate = Make<WrapButton>(this, QStringLiteral("CmdRTCUpdate"), 120, 5160, 2055, 495);
    CmdRTCUpdate->setText(Txt(806));
    CmdFormat = Make<WrapButton>(this, QStringLiteral("CmdFormat"), 2280, 5160, 2055, 495);
    CmdFormat->setText(Txt(772));

    // The indicator is read-only, and ShowIndicator sets its text and colour from the editor.
    txtNeedUpdate = Make<QPlainTextEdit>(this, QStringLiteral("txtNeedUpdate"), 4680, 240, 2535, 615);
    txtNeedUpdate->setReadOnly(true);
    txtNeedUpdate->setAccessibleName(Txt(151));
    CmdWriteUnit = Make<QPushButton>(this, QStringLiteral("CmdWriteUnit"), 4680, 900, 2535, 375);
    CmdWriteUnit->setText(Txt(216));
    CmdReadUnit = Make<QPushButton>(this, QStringLiteral("CmdReadUnit"), 4680, 1320, 2535, 375);
    CmdReadUnit->setText(Txt(217));
    CmdWriteToFile = Make<QPushButton>(this, QStringLiteral("CmdWriteToFile"), 4680, 1920, 2535, 375);
    CmdWriteToFile->setText(Txt(214));
    CmdImportConfig = Make<QPushButton>(this, QStringLiteral("CmdImportConfig"), 4680, 2340, 2535, 375);
    CmdImportConfig->setText(Txt(227));
    CmdRemoveFile = Make<QPushButton>(this, QStringLiteral("CmdRemoveFile"), 4680, 2760, 2535, 375);
    CmdRemoveFile->setText(Txt(218));

    auto *filesLabel = Make<QLabel>(this, QStringLiteral("LblCfgFiles"), 7440, 240, 3135, 255);
    filesLabel->setText(Txt(296));
    // The widget member has the same name as the FileLstConfig model class. The binding code
    // therefore writes ::FileLstConfig for the class.
    FileLstConfig = Make<QListWidget>(this, QStringLiteral("FileLstConfig"), 7440, 540, 3135, 5115);
    filesLabel->setBuddy(FileLstConfig);
    FileLstConfig->setAccessibleName(filesLabel->text());
}

ConfigTab::~ConfigTab() = default;

void ConfigTab::SetFileDialogs(ConfigFileDialogs *dialogs)
{
    // A null pointer falls back to the owned platform dialogs, so m_dialogs is never null. A
    // dialogs object passed in is not owned and must outlive its use.
    m_dialogs = dialogs ? dialogs : m_platformDialogs.get();
}

void ConfigTab::ReadAndShow(bool keepUnsentEdits)
{
    // Each forwarding method checks m_core first, so it is a no-op before Attach.
    if (m_core)
        m_core->ReadAndShow(keepUnsentEdits);
}

bool ConfigTab::UpdateCfgIndicator()
{
    // Without a core, this returns false.
    return m_core ? m_core->editor().UpdateCfgIndicator() : false;
}

void ConfigTab::OfferUnsentConfig()
{
    if (m_core)
        m_core->LeavingTab();
}

void ConfigTab::FileLstConfigClick()
{
    if (m_core)
        m_core->files().FileLstConfigClick();
}

void ConfigTab::SetFileFolder(const QString &folder)
{
    if (m_core)
        m_core->fileList().SetFolder(folder);
}

QString ConfigTab::FileFolder() const
{
    // Before Attach the folder is empty.
    return m_core ? m_core->fileList().Folder() : QString();
}

void ConfigTab::SelectConfigFile(const QString &name)
{
    // An unknown name, or one differing in case, selects nothing and emits no Click.
    if (m_core)
        m_core->fileList().SelectName(name);
}

QString ConfigTab::SelectedConfigFile() const
{
    return m_core ? m_core->fileList().SelectedName() : QString();
}
