/*
 * Shows a CopySelection on a fixed form. The widgets only forward the operator's actions to its
 * slots, and its changed signal makes ShowSelection copy its lists, positions, counts and target
 * back into them. The folder comes from a function given at construction. It is read when the
 * dialog is shown (Fill) and when focus returns from the main window or another of the program's
 * forms (Refresh).
 */
#include "pictures/ui/CopySelectDialog.h"

#include "resources/FormKit.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

using FormKit::Make;

CopySelectDialog::CopySelectDialog(Prompt &prompt, FolderChooser &chooser, std::function<QString()> folder,
                                   QWidget *parent)
    : QDialog(parent)
    , m_selection(prompt, chooser)
    , m_folder(std::move(folder))
{
    setObjectName(QStringLiteral("frmCopySelect"));
    // FocusChanged tests this property on the window the focus came from, to tell the program's
    // own forms from other windows.
    setProperty("vimbrolaForm", true);
    setWindowTitle(Txt(803));
    setModal(false);
    BuildForm();

    connect(&m_selection, &CopySelection::changed, this, &CopySelectDialog::ShowSelection);
    // Both start lists feed the same slot with the activated row, so the file-name and date lists
    // must hold the same files at the same rows.
    for (QComboBox *start : {comStartFilename, comStartTimeDate})
        connect(start, &QComboBox::activated, &m_selection, &CopySelection::ChooseStart);
    for (QComboBox *end : {comEndFilename, comEndTimeDate})
        connect(end, &QComboBox::activated, &m_selection, &CopySelection::ChooseEnd);
    connect(txtTargetDir, &QLineEdit::textEdited, &m_selection, &CopySelection::SetTargetDir);
    connect(Command1, &QPushButton::clicked, &m_selection, &CopySelection::SelectDir);
    // The lambda drops the checked flag that clicked carries and calls CopyFiles with no
    // arguments.
    connect(cmdCopyFiles, &QPushButton::clicked, &m_selection, [this] { m_selection.CopyFiles(); });
    // Watched application-wide so that each change is recorded, letting the next one know which
    // window the focus left.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &CopySelectDialog::FocusChanged);
}

void CopySelectDialog::BuildForm()
{
    setFixedSize(Twips::Rect(0, 0, 6600, 4200).size());
    auto *serialLabel = Make<QLabel>(this, QStringLiteral("Label1"), 240, 240, 1800, 255);
    serialLabel->setText(Txt(180));
    txtSerial = Make<QLineEdit>(this, QStringLiteral("txtSerial"), 2160, 200, 1500, 315);
    serialLabel->setBuddy(txtSerial);
    FormKit::ShowAsValue(txtSerial);
    // Shown values are no stops of the Tab key: what is typed after a Tab
    // goes to a box that takes it.
    txtSerial->setFocusPolicy(Qt::ClickFocus);

    Make<QLabel>(this, QStringLiteral("Label2"), 240, 720, 2800, 255)->setText(Txt(1000));
    Make<QLabel>(this, QStringLiteral("Label3"), 240, 1560, 2800, 255)->setText(Txt(1001));
    // The whole names lie hidden under the date lists; they keep the files
    // the positions stand for.
    comStart = Make<QComboBox>(this, QStringLiteral("comStart"), 2160, 1000, 3000, 315);
    comStart->setPlaceholderText(Txt(784));
    comStart->setEnabled(false);
    comEnd = Make<QComboBox>(this, QStringLiteral("comEnd"), 2160, 1840, 3000, 315);
    comEnd->setPlaceholderText(Txt(785));
    comEnd->setEnabled(false);
    // Hidden, but ShowSelection still fills and positions them along with the visible lists.
    comStart->hide();
    comEnd->hide();
    comStartFilename = Make<QComboBox>(this, QStringLiteral("comStartFilename"), 240, 1000, 1800, 315);
    comStartTimeDate = Make<QComboBox>(this, QStringLiteral("comStartTimeDate"), 2160, 1000, 3000, 315);
    comEndFilename = Make<QComboBox>(this, QStringLiteral("comEndFilename"), 240, 1840, 1800, 315);
    comEndTimeDate = Make<QComboBox>(this, QStringLiteral("comEndTimeDate"), 2160, 1840, 3000, 315);

    auto *filesLabel = Make<QLabel>(this, QStringLiteral("Label4"), 240, 2440, 2400, 255);
    filesLabel->setText(Txt(786));
    txtFiles = Make<QLineEdit>(this, QStringLiteral("txtFiles"), 2760, 2400, 900, 315);
    filesLabel->setBuddy(txtFiles);
    FormKit::ShowAsValue(txtFiles);
    txtFiles->setFocusPolicy(Qt::ClickFocus);
    auto *targetLabel = Make<QLabel>(this, QStringLiteral("LblTargetDir"), 240, 2800, 4500, 255);
    targetLabel->setText(Txt(312));
    txtTargetDir = Make<QLineEdit>(this, QStringLiteral("txtTargetDir"), 240, 3080, 4500, 315);
    targetLabel->setBuddy(txtTargetDir);
    txtTargetDir->setAccessibleName(Txt(312));
    comStartFilename->setAccessibleName(Txt(313));
    comStartTimeDate->setAccessibleName(Txt(314));
    comEndFilename->setAccessibleName(Txt(315));
    comEndTimeDate->setAccessibleName(Txt(316));
    Command1 = Make<QPushButton>(this, QStringLiteral("Command1"), 4900, 3050, 1400, 375);
    Command1->setText(Txt(787));
    cmdCopyFiles = Make<QPushButton>(this, QStringLiteral("cmdCopyFiles"), 4900, 3640, 1400, 375);
    cmdCopyFiles->setText(Txt(788));
    // Stays disabled until ShowSelection passes on cmdCopyFilesEnabled.
    cmdCopyFiles->setEnabled(false);
    CmdClose = Make<QPushButton>(this, QStringLiteral("CmdClose"), 3340, 3640, 1400, 375);
    CmdClose->setText(Txt(540));
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::close);
}

void CopySelectDialog::Fill()
{
    // Without a folder function, the selection is filled from an empty path.
    m_selection.Fill(m_folder ? m_folder() : QString());
}

void CopySelectDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs after the base class on every show, so a dialog that is closed and opened again is
    // filled afresh.
    Fill();
}

void CopySelectDialog::FocusChanged(QWindow *window)
{
    // m_lastFocus is a QPointer: if the previous window has been destroyed it reads null, and
    // nothing is refreshed.
    QWindow *previous = m_lastFocus;
    m_lastFocus = window;
    // Only a move into this dialog's own window from another window counts. Focus leaving the
    // dialog, or arriving from no window, only updates m_lastFocus.
    if (!window || !previous || window != windowHandle())
        return;
    // Coming back from another of the program's windows rebuilds the lists
    // when the Disk tab's folder or its pictures changed meanwhile; the
    // folder chooser hands the focus back through the main window, and a
    // range chosen before it must still be there for "Copy Files".
    QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    // A window without the property, other than the main window, hands the focus back without a
    // refresh.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == previous && (w == main || w->property("vimbrolaForm").toBool()))
            m_selection.Refresh(m_folder ? m_folder() : QString());
}

void CopySelectDialog::ShowSelection()
{
    const struct { QComboBox *box; const QStringList *items; bool start; } lists[] = {
        {comStart, &m_selection.comStart, true},
        {comStartFilename, &m_selection.comStartFilename, true},
        {comStartTimeDate, &m_selection.comStartTimeDate, true},
        {comEndFilename, &m_selection.comEndFilename, false},
        {comEndTimeDate, &m_selection.comEndTimeDate, false},
        {comEnd, &m_selection.comEnd, false},
    };
    // Each box is compared with its list item by item. Only a box whose texts differ is cleared
    // and refilled, so an unchanged list is not rebuilt on every change signal.
    for (const auto &l : lists) {
        QStringList shown;
        for (int i = 0; i < l.box->count(); ++i)
            shown << l.box->itemText(i);
        if (shown != *l.items) {
            l.box->clear();
            l.box->addItems(*l.items);
            FormKit::FitPopup(l.box);
        }
        // Start boxes take StartPosition and end boxes take EndPosition, so the name list and the
        // date list of each end point at the same row.
        l.box->setCurrentIndex(l.start ? m_selection.StartPosition() : m_selection.EndPosition());
    }
    txtSerial->setText(m_selection.txtSerial);
    txtFiles->setText(m_selection.txtFiles);
    // If an edit comes back here through SetTargetDir and changed, setText would move the cursor
    // of the box the operator is typing in. setText does not emit textEdited, so this does not
    // loop.
    if (txtTargetDir->text() != m_selection.txtTargetDir)
        txtTargetDir->setText(m_selection.txtTargetDir);
    cmdCopyFiles->setEnabled(m_selection.cmdCopyFilesEnabled);
}
