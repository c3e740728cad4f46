/*
 * Implements the Disk tab. A DiskBrowser (m_browser) holds the drives, the folder, its files and
 * the chosen picture's data, and it signals each change; the tab redraws the matching widgets and
 * passes the operator's clicks back to it. The buttons start the folder copy, the range dialog,
 * evidence export and the archive job. Both copies and export need m_chooser, export and archive
 * need the session's audit log, and results reach the window through StatusChanged.
 */
#include "pictures/ui/DiskTab.h"

#include "archive/ArchiveJob.h"
#include "device/AuditLog.h"
#include "device/Prompt.h"
#include "device/UnitSession.h"
#include "print/EvidenceExport.h"
#include "pictures/disk/FolderChooser.h"
#include "pictures/disk/FolderCopy.h"
#include "pictures/ui/CopySelectDialog.h"
#include "pictures/ui/ImageFit.h"
#include "pictures/ui/PictureDataLabels.h"
#include "pictures/ui/PictureFileColumns.h"
#include "resources/FormKit.h"
#include "resources/SettingsStore.h"
#include "resources/StringTable.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QSysInfo>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

using FormKit::Make;

DiskTab::DiskTab(UnitSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    Drive1 = Make<QComboBox>(this, QStringLiteral("Drive1"), 120, 270, 3255, 315);
    Dir1 = Make<QListWidget>(this, QStringLiteral("Dir1"), 120, 660, 3255, 1095);
    File1 = Make<QListWidget>(this, QStringLiteral("File1"), 120, 2130, 3255, 1875);
    Drive1->setAccessibleName(Txt(307));
    Dir1->setAccessibleName(Txt(306));
    File1->setAccessibleName(Txt(128));
    // The folder's whole path is its first row: a long one wraps, at its
    // separators where it can, instead of running off the list.
    Dir1->setWordWrap(true);
    Dir1->setTextElideMode(Qt::ElideNone);
    Dir1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CmdBrPrint = Make<QPushButton>(this, QStringLiteral("CmdBrPrint"), 120, 5400, 1000, 375);
    CmdBrPrint->setText(Txt(125));
    CmdBrPrint->setEnabled(false);
    CmdBrCopy = Make<QPushButton>(this, QStringLiteral("CmdBrCopy"), 1200, 5400, 1050, 375);
    CmdBrCopy->setText(Txt(789));
    CmdBrCopySpecial = Make<QPushButton>(this, QStringLiteral("CmdBrCopySpecial"), 2325, 5400, 1050, 375);
    CmdBrCopySpecial->setText(Txt(790));
    CmdBrExport = Make<QPushButton>(this, QStringLiteral("CmdBrExport"), 120, 4980, 3255, 375);
    CmdBrExport->setText(Txt(341));
    // Several rows can be selected at once, so that Export takes all of them.
    File1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The delegate draws each file name as columns; ShowFiles tells it the widest first column so
    // that the rows line up.
    m_columns = new PictureFileColumns(File1);
    File1->setItemDelegate(m_columns);
    File1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Rows are laid out again when the list's width changes (its scroll
    // bar comes and goes): a row that no longer fits wraps.
    File1->setResizeMode(QListView::Adjust);
    CmdBrArchive = Make<QPushButton>(this, QStringLiteral("CmdBrArchive"), 120, 4080, 1000, 375);
    CmdBrArchive->setText(Txt(760));
    PrgArchive = Make<QProgressBar>(this, QStringLiteral("PrgArchive"), 1200, 4080, 2175, 375);
    PrgArchive->setAccessibleName(Txt(761));
    PrgArchive->setValue(0);
    // The bar says what it is before the first run: an empty box beside
    // the button would mean nothing to the operator.
    PrgArchive->setFormat(Txt(444));
    LblArchive = Make<QLabel>(this, QStringLiteral("LblArchive"), 120, 4530, 3255, 375);
    LblArchive->setAccessibleName(Txt(762));
    LblArchive->setAlignment(Qt::AlignCenter);
    // Coloured only once it holds a verdict.
    LblArchive->setAutoFillBackground(false);
    // The job is a child of the tab. Its Progressed and Finished signals drive the bar, the label
    // and the status line.
    m_archive = new ArchiveJob(this);
    connect(m_archive, &ArchiveJob::Progressed, this, &DiskTab::ShowArchiveProgress);
    connect(m_archive, &ArchiveJob::Finished, this, &DiskTab::ShowArchiveVerdict);

    // As on the Unit tab: the picture centred in its panel (3450,240,
    // 7170 x 5535) between two rows of its data.
    const double height = 5535 - 2 * PictureDataLabels::RowTwips;
    const double width = height * 5460 / 4215;
    Image2 = Make<QLabel>(this, QStringLiteral("Image2"), 3450 + (7170 - width) / 2, 240 + PictureDataLabels::RowTwips,
                          width, height);
    m_image2 = new ImageFit(Image2);
    Image2->setAccessibleName(Txt(304));

    // Above the file list: whether the chosen file is as it was downloaded.
    // The rows around the picture have no room left for it once taxi
    // number and user text get the width their 20 characters need.
    LblHashState = Make<QLabel>(this, QStringLiteral("LblHashState"), 120, 1800, 3255, 255);
    LblHashState->setAccessibleName(Txt(302));
    // Names the seven data labels around Image2, in the same order in which ShowChosen passes the
    // browser's values.
    m_labels = new PictureDataLabels(Image2, PictureDataLabels::Names{
        "TxtBrDate", "TxtBrTime", "TxtBrNumber", "txtBrTrigType", "txtBRTaxiNumber", "txtBRUserString",
        "txtBRSerialNumber"});

    connect(&m_browser, &DiskBrowser::drivesChanged, this, &DiskTab::ShowDrives);
    connect(&m_browser, &DiskBrowser::folderChanged, this, &DiskTab::ShowFolder);
    connect(&m_browser, &DiskBrowser::filesChanged, this, &DiskTab::ShowFiles);
    connect(&m_browser, &DiskBrowser::shown, this, &DiskTab::ShowChosen);
    connect(&m_browser, &DiskBrowser::printEnabledChanged, CmdBrPrint, &QWidget::setEnabled);

    // The list is read again as it opens: a stick put in since shows.
    Drive1->installEventFilter(this);
    connect(Drive1, &QComboBox::activated, this, [this](int index) {
        const QString root = Drive1->itemText(index);
        if (!m_browser.SetDrive(root))
            ShowDrives();  // a drive without a medium: the list shows the drive kept
    });
    connect(Dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // The row's whole path is kept in Qt::UserRole, because the shown text may be only ".." or
        // a subfolder's name.
        const QString path = item->data(Qt::UserRole).toString();
        // m_filePath follows only a folder the browser accepted.
        if (m_browser.SetDirPath(path))
            m_filePath = m_browser.DirPath();
    });
    connect(File1, &QListWidget::itemClicked, this, [this] { FileClick(); });
    // The arrow keys show the picture they move to, so Print prints the
    // picture that is highlighted.
    connect(File1, &QListWidget::currentRowChanged, this, [this](int row) {
        // m_listing is true while ShowFiles rebuilds the list; clearing and refilling it move the
        // current row without the operator.
        if (!m_listing && row >= 0)
            FileClick();
    });
    connect(File1, &QListWidget::itemActivated, this, [this] { FileClick(); });
    connect(CmdBrCopy, &QPushButton::clicked, this, &DiskTab::CopyAll);
    connect(CmdBrCopySpecial, &QPushButton::clicked, this, &DiskTab::CopySelect);
    connect(CmdBrExport, &QPushButton::clicked, this, &DiskTab::ExportEvidence);
    connect(CmdBrArchive, &QPushButton::clicked, this, &DiskTab::Archive);
    ShowDrives();
}

DiskTab::~DiskTab() = default;

bool DiskTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Drive1) {
        // Each way the list can open (a mouse press, F4, Space, or Alt with an arrow) rereads the
        // drives first. The event is then passed on, never swallowed.
        bool opens = event->type() == QEvent::MouseButtonPress;
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            opens = key->key() == Qt::Key_F4 || key->key() == Qt::Key_Space
                || ((key->modifiers() & Qt::AltModifier) && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up));
        }
        if (opens)
            m_browser.RefreshDrives();
    }
    return QWidget::eventFilter(watched, event);
}

void DiskTab::ShowSplash(const QImage &splash)
{
    // The splash is kept and shown whenever no picture is shown (see ShowChosen).
    m_splash = splash;
    ShowChosen();
}

bool DiskTab::SetDirPath(const QString &folder)
{
    return m_browser.SetDirPath(folder);
}

bool DiskTab::SetDrive(const QString &folder)
{
    return m_browser.SelectDriveOf(folder);
}

bool DiskTab::SetFilePath(const QString &folder)
{
    // m_filePath is set only when the browser accepts the path, and then as its cleaned absolute
    // form.
    if (!m_browser.SetFilePath(folder))
        return false;
    m_filePath = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    m_browser.ShowFile();
    return true;
}

void DiskTab::SetFilePattern(const QString &pattern)
{
    m_pattern = pattern;
    // The list is rebuilt at once with the new pattern.
    ShowFiles();
}

void DiskTab::FileClick()
{
    QListWidgetItem *item = File1->currentItem();
    // With no current item, an empty name goes to the browser.
    m_browser.ChooseFile(item ? item->text() : QString());
}

void DiskTab::ShowDrives()
{
    Drive1->clear();
    Drive1->addItems(m_browser.Drives());
    // indexOf gives -1 when the kept drive is not in the list, which leaves the box with no
    // current entry.
    Drive1->setCurrentIndex(m_browser.Drives().indexOf(m_browser.Drive()));
    FormKit::FitPopup(Drive1);
}

void DiskTab::ShowFolder()
{
    const QString folder = m_browser.DirPath();
    Dir1->clear();
    auto add = [this](const QString &text, const QString &path) {
        auto *item = new QListWidgetItem(text, Dir1);
        item->setData(Qt::UserRole, path);
    };
    const QDir dir(folder);
    // Row 0 is the whole path, then ".." except at a root, then the subfolders by name. Each row
    // carries its full path for the itemActivated handler.
    add(folder, folder);
    if (!dir.isRoot())
        add(QStringLiteral(".."), QDir::cleanPath(folder + QStringLiteral("/..")));
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        add(sub, dir.filePath(sub));
    Dir1->setCurrentRow(0);
}

void DiskTab::ShowFiles()
{
    m_listing = true;
    File1->clear();
    QString widest;
    // Names that fail the pattern are left out. widest ends as the longest first column among the
    // names listed, or empty if none are.
    for (const QString &name : m_browser.Files()) {
        if (!QDir::match(m_pattern, name))
            continue;
        const QStringList columns = PictureFileColumns::Columns(name);
        if (!columns.isEmpty() && columns.first().size() > widest.size())
            widest = columns.first();
        auto *item = new QListWidgetItem(name, File1);
        item->setToolTip(name);
        item->setData(Qt::AccessibleTextRole, PictureFileColumns::Spoken(name));
    }
    // Set before the list lays out its rows, which happens after this
    // returns.
    m_columns->SetWidestNumber(widest);
    m_listing = false;
}

void DiskTab::ShowChosen()
{
    m_labels->Show({&m_browser.TxtBrDate, &m_browser.TxtBrTime, &m_browser.TxtBrNumber, &m_browser.txtBrTrigType,
                    &m_browser.txtBRTaxiNumber, &m_browser.txtBRUserString, &m_browser.txtBRSerialNumber});
    LblHashState->setText(HashCaption(m_browser.LblHashState));
    // The audit log's head goes with every check of a picture.
    const std::optional<AuditHead> head = m_session.Audit ? AuditHead::ReadIn(QFileInfo(m_session.Audit->Path()).path())
                                                          : std::nullopt;
    // The head is read each time a picture is shown, from the folder the audit log file lies in.
    // With no log in the session, or no head read, the tooltip holds the SHA-256 alone.
    LblHashState->setToolTip(head ? m_browser.Sha256 + QLatin1Char('\n') + Txt(344).arg(head->Describe()) : m_browser.Sha256);
    // The splash appears only while no picture is shown and a splash has been given.
    m_image2->Show(m_browser.PictureShown() || m_splash.isNull() ? m_browser.Image2() : m_splash);
    CmdBrPrint->setEnabled(m_browser.PrintEnabled());
}

void DiskTab::CopyAll()
{
    // Without a folder chooser the button does nothing.
    if (!m_chooser)
        return;
    // A folder without pictures asks for no destination, and the status line gets the summary for
    // an empty folder.
    const CopyOutcome outcome = FolderCopy::CopyAll(m_browser.DirPath(), *m_chooser, m_session.prompt(), m_session.Audit);
    Q_EMIT StatusChanged(outcome.Summary());
}

void DiskTab::CopySelect()
{
    if (!m_chooser)
        return;
    // The dialog is made once, as a child of the tab, and reused. Its folder function always reads
    // the browser's current folder.
    if (!m_copyDialog) {
        m_copyDialog = new CopySelectDialog(m_session.prompt(), *m_chooser, [this] { return m_browser.DirPath(); }, this);
        connect(&m_copyDialog->selection(), &CopySelection::copied, this, &DiskTab::StatusChanged);
    }
    // Set on every open, so the dialog records into whichever audit log the session holds at that
    // time.
    m_copyDialog->selection().Audit = m_session.Audit;
    m_copyDialog->show();
    m_copyDialog->raise();
    m_copyDialog->activateWindow();
}

void DiskTab::ExportEvidence()
{
    QStringList pictures;
    // Selected rows come first; when none is selected, the current row alone is exported.
    for (const QListWidgetItem *item : File1->selectedItems())
        pictures << QDir(m_browser.DirPath()).filePath(item->text());
    if (pictures.isEmpty() && File1->currentItem())
        pictures << QDir(m_browser.DirPath()).filePath(File1->currentItem()->text());
    // With no pictures, no chooser or no audit log, nothing happens and nothing is said.
    if (pictures.isEmpty() || !m_chooser || !m_session.Audit)
        return;
    // ChooseNewFolder lets the operator name a folder that does not exist yet.
    const QString folder = m_chooser->ChooseNewFolder(Txt(342));
    if (folder.isEmpty())
        return;
    EvidenceExport run(*m_session.Audit);
    run.workstation = QSysInfo::machineHostName();
    if (!run.Run(pictures, folder)) {
        m_session.prompt().Message(run.Error());
        return;
    }
    // Example: 3 problems of which 1 is a modification adds the extra sentence. So does a log
    // check that fails even when there are no problems.
    QString more;
    // Pictures missing, unrecorded or with an altered SHA256SUMS line, and
    // a log that does not hold, are told as well as modified ones.
    if (run.ProblemCount() > run.ModifiedCount() || !run.LogCheck().Holds())
        more = QLatin1Char(' ')
            + Txt(474).arg(run.ProblemCount()).arg(run.LogCheck().Holds() ? Txt(475) : Txt(476).arg(run.LogCheck().problem));
    m_session.prompt().Message(Txt(343).arg(folder).arg(run.Pictures().size()).arg(run.ModifiedCount())
                               + QLatin1Char(' ') + Txt(344).arg(run.Head().Describe()) + more);
}

void DiskTab::Archive()
{
    // Only one archive run at a time; the button is enabled again in ShowArchiveVerdict.
    if (m_archive->Running() || !m_session.Audit)
        return;
    const QString programFolder = QFileInfo(m_session.Audit->Path()).path();
    const QString shown = m_browser.DirPath();
    // The shown folder is handed to the job only when SerialOf gives a non-empty result for it;
    // otherwise the folder list is empty.
    const QStringList folders = FleetArchive::SerialOf(shown).isEmpty() ? QStringList() : QStringList{shown};
    const ArchiveSettings settings = ArchiveSettings::Load(OpenSettings().get());
    // The button, label and bar are reset before Start, so an earlier verdict is not left beside
    // the new run.
    CmdBrArchive->setEnabled(false);
    LblArchive->setText(QString());
    LblArchive->setAutoFillBackground(false);
    PrgArchive->setValue(0);
    m_archive->Start(settings, programFolder, folders);
}

void DiskTab::ShowArchiveProgress(const ArchiveProgress &p)
{
    // The folder is named on the status line; the bar has room for the
    // counts only.
    PrgArchive->setFormat(Txt(768));
    // The maximum is at least 1, because a bar whose minimum and maximum are both 0 shows Qt's
    // busy indicator instead of a count.
    PrgArchive->setMaximum(qMax(1, p.picturesTotal));
    PrgArchive->setValue(p.picturesDone);
    // Byte counts go out in whole KiB: 5,000,000 bytes shows as 4882.
    Q_EMIT StatusChanged(Txt(763)
                             .arg(p.folder)
                             .arg(p.picturesDone)
                             .arg(p.picturesTotal)
                             .arg(p.bytesDone / 1024)
                             .arg(p.bytesTotal / 1024));
}

void DiskTab::ShowArchiveVerdict(bool ok)
{
    CmdBrArchive->setEnabled(true);
    const FleetArchive *run = m_archive->Last();
    using S = ArchivedFile::State;
    // Counts per state come first; a run error replaces them with its own message below.
    QString detail = Txt(766).arg(run->Count(S::Archived)).arg(run->Count(S::Skipped)).arg(run->Count(S::Refused))
                         .arg(run->Count(S::Failed));
    QStringList why;
    // Only refused and failed files give reasons, each as its key and why.
    for (const ArchivedFile &f : run->Files())
        if (f.state == S::Refused || f.state == S::Failed)
            why << f.key + QStringLiteral(": ") + f.why;
    if (!run->Error().isEmpty())
        detail = Txt(767).arg(run->Error());
    LblArchive->setText(Txt(ok ? 764 : 765));
    QPalette colours = LblArchive->palette();
    // The green or red shows only because autoFillBackground is turned on just after.
    colours.setColor(QPalette::Window, ok ? QColor(0, 255, 0) : QColor(255, 0, 0));
    LblArchive->setPalette(colours);
    LblArchive->setAutoFillBackground(true);
    // The tooltip lists every reason, while the status line carries only the first, in brackets.
    LblArchive->setToolTip(why.isEmpty() ? detail : detail + QLatin1Char('\n') + why.join(QLatin1Char('\n')));
    Q_EMIT StatusChanged(why.isEmpty() ? detail : detail + QStringLiteral(" (") + why.first() + QLatin1Char(')'));
}

QString DiskTab::HashCaption(const QString &state)
{
    // An empty state gives an empty caption rather than the template with nothing in it.
    return state.isEmpty() ? QString() : Txt(805).arg(state);
}
