#pragma once

#include "pictures/disk/DiskBrowser.h"

#include <QString>
#include <QWidget>
#include <memory>

class ArchiveJob;
struct ArchiveProgress;
class CopySelectDialog;
class UnitSession;
class FolderChooser;
class ImageFit;
class PictureFileColumns;
class PictureDataLabels;
class QComboBox;
class QImage;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// The Disk tab: drive, folder and file lists over the saved pictures, the
// chosen picture with the data read back from its name, and copying the
// folder's pictures elsewhere. The disk browser core holds the state; the
// widgets mirror it.
class DiskTab : public QWidget
{
    Q_OBJECT
public:
    explicit DiskTab(UnitSession &session, QWidget *parent = nullptr);
    ~DiskTab() override;

    UnitSession &session() const { return m_session; }
    DiskBrowser &browser() { return m_browser; }
    // Where "Copy ALL" and "Select Dir" ask for the destination folder.
    void SetFolderChooser(FolderChooser *chooser) { m_chooser = chooser; }

    void ShowSplash(const QImage &splash);
    // What the hash label says for a check's state ("verified", ...).
    static QString HashCaption(const QString &state);

    // The three lists, set in the order folder, drive, files. Each returns
    // false when the folder cannot be shown (it does not exist).
    bool SetDirPath(const QString &folder);
    bool SetDrive(const QString &folder);
    bool SetFilePath(const QString &folder);
    void SetFilePattern(const QString &pattern);
    QString DirPath() const { return m_browser.DirPath(); }
    QString FilePath() const { return m_filePath; }
    QString FilePattern() const { return m_pattern; }

    // A file chosen in File1: its picture and data are shown.
    void FileClick();
    // "Copy ALL" and "Copy Select".
    void CopyAll();
    void CopySelect();
    CopySelectDialog *copyDialog() const { return m_copyDialog; }
    // "Export Evidence": the pictures chosen in File1 (several with Shift
    // or Ctrl, a range with Shift), into a new folder the operator names.
    void ExportEvidence();
    // "Archive": the unit folder shown in Dir1 (every unit folder when
    // another folder is shown) to the write-once archive, in the background.
    void Archive();
    ArchiveJob *archiveJob() const { return m_archive; }

    QComboBox *Drive1 = nullptr;
    QListWidget *Dir1 = nullptr;
    QListWidget *File1 = nullptr;
    QLabel *Image2 = nullptr;
    QPushButton *CmdBrPrint = nullptr;
    QPushButton *CmdBrCopy = nullptr;
    QPushButton *CmdBrCopySpecial = nullptr;
    QPushButton *CmdBrExport = nullptr;
    QLabel *LblHashState = nullptr;
    QPushButton *CmdBrArchive = nullptr;
    QProgressBar *PrgArchive = nullptr;
    QLabel *LblArchive = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // For the status line: how a copy ended.
    void StatusChanged(const QString &text);

private:
    void ShowDrives();
    void ShowFolder();
    void ShowFiles();
    void ShowChosen();
    void ShowArchiveProgress(const ArchiveProgress &progress);
    void ShowArchiveVerdict(bool ok);

    UnitSession &m_session;
    DiskBrowser m_browser;
    FolderChooser *m_chooser = nullptr;
    CopySelectDialog *m_copyDialog = nullptr;
    ArchiveJob *m_archive = nullptr;
    ImageFit *m_image2 = nullptr;
    PictureFileColumns *m_columns = nullptr;
    PictureDataLabels *m_labels = nullptr;
    QImage m_splash;
    QString m_filePath;
    QString m_pattern = QStringLiteral("*.jpg");
    // File1 is being refilled: its current row moves without the operator.
    bool m_listing = false;
};
