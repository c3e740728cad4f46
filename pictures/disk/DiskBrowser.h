#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QFileSystemWatcher;

// The Disk tab without its widgets: drive list (Drive1), folder (Dir1),
// the folder's pictures (File1), the chosen picture (Image2) with the seven
// labels read from its name, and whether "Print" (CmdBrPrint) may be used.
// The widgets show this state and forward the user's choices.
class DiskBrowser : public QObject
{
    Q_OBJECT
public:
    explicit DiskBrowser(QObject *parent = nullptr);

    // Drive1.
    QStringList Drives() const { return m_drives; }
    QString Drive() const { return m_drive; }
    // Reads the mounted media again; a medium mounted since appears.
    void RefreshDrives();
    // The folders where media are mounted (DriveList::MediaPlaces): the
    // drive list is read again whenever one of them changes.
    void WatchMedia(const QStringList &places);
    // Where the drive list comes from (DriveList::Roots).
    std::function<QStringList()> RootsSource;
    // Drive change: Dir1 moves to the drive's root; a drive that cannot be
    // opened is ignored. Then Show file. False when ignored.
    bool SetDrive(const QString &root);
    // Marks the drive that holds folder without moving Dir1.
    bool SelectDriveOf(const QString &folder);

    // Dir1. Folder change: File1 lists the folder's pictures, then Show file.
    // A folder that cannot be read is ignored (false); the lists stay.
    bool SetDirPath(const QString &folder);
    QString DirPath() const { return m_dirPath; }

    // File1.
    bool SetFilePath(const QString &folder);
    QStringList Files() const { return m_files; }
    QString FileName() const { return m_fileName; }
    // File list click: the chosen name (no folder), then Show file.
    void ChooseFile(const QString &name);
    void ShowFile();

    // Tab change to the Disk tab: Print off, then the unit's picture folder
    // when serialText names a unit, else (or when that folder cannot be
    // shown) the program folder. Returns the folder shown.
    QString PointAtUnitFolder(const QString &programFolder, const QString &serialText);

    // Image2 and CmdBrPrint.
    QImage Image2() const { return m_image; }
    bool PictureShown() const { return m_pictureShown; }
    bool PrintEnabled() const { return m_printEnabled; }
    void SetPrintEnabled(bool enabled);

    // The seven labels.
    QString TxtBrNumber;
    QString TxtBrDate;
    QString TxtBrTime;
    QString txtBrTrigType;
    QString txtBRSerialNumber;
    QString txtBRTaxiNumber;
    QString txtBRUserString;
    // Whether the chosen file still has the hash its folder's manifest
    // records ("verified", "modified", "not recorded"), and its hash now.
    QString LblHashState;
    QString Sha256;

Q_SIGNALS:
    void drivesChanged();
    void folderChanged(const QString &folder);
    void filesChanged();
    // After every Show file: labels, Image2 and the Print button.
    void shown();
    void printEnabledChanged(bool enabled);

private:
    QFileSystemWatcher *m_mediaWatch = nullptr;
    QStringList m_drives;
    QString m_drive;
    QString m_dirPath;
    QStringList m_files;
    QString m_fileName;
    QImage m_image;
    bool m_pictureShown = false;
    bool m_printEnabled = false;
};
