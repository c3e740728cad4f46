// The Configuration tab bound to the configuration core: the controls show
// the editor's state and hand the operator's actions to it.
#include "config/ui/ConfigTab.h"

#include "config/ConfigCore.h"
#include "config/ui/ConfigFileDialogs.h"
#include "config/ui/TriggerEdit.h"
#include "resources/FormKit.h"
#include "resources/StringTable.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

void ConfigTab::Attach(ConfigCore &core)
{
    // Each call adds a full new set of connections and removes none.
    m_core = &core;
    BindGrid();
    BindTexts();
    BindBaud();
    BindFileList();
    BindButtons();
}

void ConfigTab::BindGrid()
{
    ConfigEditor &editor = m_core->editor();
    for (int i = 0; i < TriggerBox::Count; ++i) {
        TriggerEdit *box = m_boxes[i];
        // Each lambda captures the box index by value and the editor by reference, so the editor
        // must outlive the boxes.
        box->KeyFilter = [&editor, i](int key) { return editor.BoxKeyPress(i, key); };
        // textEdited fires only on user edits, not on setText. ShowBox writing the editor's text
        // back therefore does not loop into SetBoxText.
        connect(box, &QLineEdit::textEdited, &editor, [&editor, i](const QString &text) { editor.SetBoxText(i, text); });
        connect(box, &TriggerEdit::FocusGained, this, [this, i] {
            // The editor decides how many leading characters to select when the box gains focus.
            // The selection always starts at 0.
            m_boxes[i]->setSelection(0, m_core->editor().BoxFocusGained(i));
        });
        connect(box, &TriggerEdit::FocusLost, &editor, [&editor, i] { editor.BoxFocusLost(i); });
        connect(box, &TriggerEdit::Overflowed, &editor, [&editor, i](const QString &typed) { editor.BoxOverflow(i, typed); });
        // Shows the editor's current text at once, replacing the table's initial text.
        ShowBox(i);
    }
    // Editor changes come back one box at a time, by index.
    connect(&editor, &ConfigEditor::BoxChanged, this, &ConfigTab::ShowBox);
    connect(&editor, &ConfigEditor::RowsEnabledChanged, this, &ConfigTab::ShowRowsEnabled);
    connect(&editor, &ConfigEditor::IndicatorChanged, this, &ConfigTab::ShowIndicator);
    connect(&editor, &ConfigEditor::MarksChanged, this, &ConfigTab::ShowMarks);
}

void ConfigTab::BindTexts()
{
    ConfigEditor &editor = m_core->editor();
    // These connect to textEdited for the same reason as the boxes, so ShowTexts' setText does not
    // echo back into the editor.
    connect(txtTaxiNumber, &QLineEdit::textEdited, &editor, &ConfigEditor::TaxiNumberChanged);
    connect(txtUserString, &QLineEdit::textEdited, &editor, &ConfigEditor::UserStringChanged);
    // Focus loss reaches TextFocusLost through eventFilter.
    txtTaxiNumber->installEventFilter(this);
    txtUserString->installEventFilter(this);
    connect(&editor, &ConfigEditor::TextsChanged, this, &ConfigTab::ShowTexts);
    ShowTexts();
    // Shows the current state at once instead of waiting for the first signal.
    ShowMarks();
}

void ConfigTab::BindBaud()
{
    ConfigEditor &editor = m_core->editor();
    // A choice from the list, by mouse or by key, is committed at once;
    // typed text only when the list loses focus.
    connect(CmboBaud, &QComboBox::currentIndexChanged, &editor, [&editor](int index) {
        editor.SetBaudIndex(index);
        editor.CmboBaudCommit();
    });
    // activated also fires when the operator picks the entry that is already current, which
    // currentIndexChanged does not. The index is set only when it differs, but the commit runs
    // either way.
    connect(CmboBaud, &QComboBox::activated, &editor, [&editor](int index) {
        if (editor.BaudIndex() != index)
            editor.SetBaudIndex(index);
        editor.CmboBaudCommit();
    });
    // The line edit exists because the constructor made the combo box editable. Typed text reaches
    // the editor as it is typed.
    if (QLineEdit *text = CmboBaud->lineEdit())
        connect(text, &QLineEdit::textEdited, &editor, &ConfigEditor::SetBaudText);
    // The filter commits typed baud text when the list loses focus.
    CmboBaud->installEventFilter(this);
    connect(&editor, &ConfigEditor::BaudChanged, this, &ConfigTab::ShowBaud);
}

bool ConfigTab::eventFilter(QObject *watched, QEvent *event)
{
    // Focus handling needs a core. The press check below does not, but the viewport filter is only
    // installed by Attach anyway.
    if (m_core && event->type() == QEvent::FocusOut) {
        if (watched == txtTaxiNumber || watched == txtUserString)
            m_core->editor().TextFocusLost();
        else if (watched == CmboBaud)
            m_core->editor().CmboBaudCommit();
    }
    // A new mouse press clears the flag, so the itemClicked that follows can tell whether this
    // press already moved the selection.
    if (event->type() == QEvent::MouseButtonPress && watched == FileLstConfig->viewport())
        m_pressSelected = false;
    // The event is never consumed; the watched widget still receives it.
    return QWidget::eventFilter(watched, event);
}

void ConfigTab::BindFileList()
{
    ::FileLstConfig &list = m_core->fileList();
    connect(&list, &::FileLstConfig::EntriesChanged, this, &ConfigTab::ShowFileEntries);
    connect(&list, &::FileLstConfig::SelectionChanged, this, &ConfigTab::ShowFileSelection);
    // Moving the selection is a click on the list; so is a click on the
    // entry already selected, which reads it again.
    connect(FileLstConfig, &QListWidget::currentRowChanged, this, [this](int row) {
        // Changes made while ShowFileEntries or ShowFileSelection mirror the model are skipped.
        // Row -1, when the list is cleared, is no click.
        if (m_mirroring || row < 0)
            return;
        // Marks the press as handled, so the itemClicked of the same press does not select again
        // and Click a second time.
        m_pressSelected = true;
        m_core->fileList().SelectIndex(row);
    });
    connect(FileLstConfig, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The flag is still clear only when the press hit the entry that was already current.
        if (m_pressSelected)
            return;
        m_core->fileList().SelectIndex(FileLstConfig->row(item));
    });
    // The filter watches the viewport because mouse presses arrive there, not at the list widget.
    FileLstConfig->viewport()->installEventFilter(this);
    // Fills the list and then mirrors the model's selection.
    ShowFileEntries();
}

void ConfigTab::BindButtons()
{
    connect(CmdWriteUnit, &QPushButton::clicked, m_core, &ConfigCore::CmdWriteUnitClick);
    connect(CmdReadUnit, &QPushButton::clicked, m_core, &ConfigCore::CmdReadUnitClick);
    connect(CmdWriteToFile, &QPushButton::clicked, this, &ConfigTab::WriteToFileClick);
    connect(CmdImportConfig, &QPushButton::clicked, this, &ConfigTab::ImportConfigClick);
    connect(CmdRemoveFile, &QPushButton::clicked, &m_core->files(), &ConfigFiles::CmdRemoveFile);
    UnitHousekeeping &housekeeping = m_core->housekeeping();
    // The lambda calls it with no argument, so the default invalid time applies and the clock is
    // read when the operation runs.
    connect(CmdRTCUpdate, &QPushButton::clicked, &housekeeping, [&housekeeping] { housekeeping.CmdRTCUpdateClick(); });
    connect(CmdFormat, &QPushButton::clicked, &housekeeping, &UnitHousekeeping::CmdFormatClick);
    connect(&housekeeping, &UnitHousekeeping::CaptionsChanged, this, &ConfigTab::ShowFormatCaption);
    // The caption is remembered now, so ShowFormatCaption can tell a new caption from a repeat.
    m_formatCaption = housekeeping.CmdFormatCaption();
}

void ConfigTab::WriteToFileClick()
{
    // An empty path from a cancelled dialog is passed on as it is, and ConfigFiles handles it.
    m_core->files().CmdWriteToFile(m_dialogs->SavePath(this, m_core->fileList().Folder()));
}

void ConfigTab::ImportConfigClick()
{
    m_core->files().CmdImportConfig(m_dialogs->ImportPath(this, m_core->fileList().Folder()));
}

void ConfigTab::ShowBox(int index)
{
    const QString text = m_core->editor().BoxText(index);
    // Only differing text is written, so an unchanged echo does not reset the cursor or the
    // selection.
    if (m_boxes[index]->text() != text)
        m_boxes[index]->setText(text);
}

void ConfigTab::ShowRowsEnabled()
{
    const ConfigEditor &editor = m_core->editor();
    for (int i = 0; i < TriggerBox::Count; ++i)
        m_boxes[i]->setEnabled(editor.BoxEnabled(i));
    for (int r = 0; r < TriggerBox::RowCount; ++r)
        m_labels[r]->setEnabled(editor.LabelEnabled(static_cast<CfgRow>(r)));
}

void ConfigTab::ShowTexts()
{
    const ConfigEditor &editor = m_core->editor();
    if (txtTaxiNumber->text() != editor.TaxiNumberText())
        txtTaxiNumber->setText(editor.TaxiNumberText());
    if (txtUserString->text() != editor.UserStringText())
        txtUserString->setText(editor.UserStringText());
}

void ConfigTab::ShowBaud()
{
    const ConfigEditor &editor = m_core->editor();
    // Signals are blocked so that setting the index here does not fire currentIndexChanged and
    // commit the editor's own state back into it.
    const QSignalBlocker blocker(CmboBaud);
    CmboBaud->setCurrentIndex(editor.BaudIndex());
    // A value not in the list has index -1 and is shown as typed.
    if (editor.BaudIndex() < 0)
        CmboBaud->setEditText(editor.BaudText());
}

void ConfigTab::ShowIndicator()
{
    const ConfigEditor &editor = m_core->editor();
    txtNeedUpdate->setPlainText(editor.IndicatorText());
    // The Write Unit button's enabled state follows the editor, together with the indicator.
    FormKit::SetBackColor(txtNeedUpdate, editor.IndicatorColor());
    CmdWriteUnit->setEnabled(editor.WriteUnitEnabled());
}

void ConfigTab::ShowFileEntries()
{
    // clear and addItems emit currentRowChanged. The flag keeps those from counting as clicks.
    m_mirroring = true;
    FileLstConfig->clear();
    FileLstConfig->addItems(m_core->fileList().Entries());
    m_mirroring = false;
    // ShowFileSelection sets the flag again itself while it moves the row.
    ShowFileSelection(m_core->fileList().ListIndex());
}

void ConfigTab::ShowFileSelection(int index)
{
    m_mirroring = true;
    FileLstConfig->setCurrentRow(index);
    // With no selection, any highlighted item left behind is also cleared.
    if (index < 0)
        FileLstConfig->clearSelection();
    m_mirroring = false;
}

void ConfigTab::ShowFormatCaption()
{
    // Only the button's own results change it: a caption set elsewhere (the
    // unit's arrival resets it) stays until the next one.
    const QString caption = m_core->housekeeping().CmdFormatCaption();
    if (caption == m_formatCaption)
        return;
    m_formatCaption = caption;
    CmdFormat->setText(caption);
}

QWidget *ConfigTab::Field(int field) const
{
    if (field == ConfigEditor::TaxiField)
        return txtTaxiNumber;
    if (field == ConfigEditor::UserField)
        return txtUserString;
    if (field == ConfigEditor::BaudField)
        return CmboBaud;
    // Any other field number is taken as a box index into m_boxes.
    return m_boxes[field];
}

void ConfigTab::ShowMarks()
{
    // A field the unit does not hold yet lies on light yellow; one that
    // kept only the start of what was typed on orange, and says what it kept.
    const ConfigEditor &editor = m_core->editor();
    for (int f = 0; f < ConfigEditor::FieldCount; ++f) {
        QWidget *w = Field(f);
        const QString cutFrom = editor.FieldCutFrom(f);
        QString kept;
        if (!cutFrom.isEmpty())
            kept = f == ConfigEditor::TaxiField ? editor.TaxiNumberText()
                : f == ConfigEditor::UserField  ? editor.UserStringText()
                                                : editor.BoxText(f);
        QString tip;
        QColor colour;
        // A cut mark takes priority over a changed mark. A field with neither gets an empty tip
        // and its colour reset.
        if (!cutFrom.isEmpty()) {
            tip = Txt(536).arg(kept);
            colour = CutColor();
        } else if (editor.FieldChanged(f)) {
            tip = Txt(535);
            colour = ChangedColor();
        }
        // The wanted colour is compared through the widget's "BackColor" property. A missing
        // property counts as the default colour.
        const QVariant now = w->property("BackColor");
        const bool same = colour.isValid() ? now.isValid() && now.value<QColor>() == colour : !now.isValid();
        // Unchanged fields are skipped, so each editor change does not restyle every field.
        if (same && w->toolTip() == tip)
            continue;
        w->setToolTip(tip);
        // The same text becomes the accessible description, so screen readers report the mark too.
        w->setAccessibleDescription(tip);
        if (colour.isValid())
            FormKit::SetBackColor(w, colour);
        else
            FormKit::ResetBackColor(w);
    }
}
