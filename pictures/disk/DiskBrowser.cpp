/*
 * Holds the Disk tab's state: drives, the current folder, its picture files and the chosen picture
 * with labels parsed from its name, the loaded image and the manifest hash state. Choices flow
 * down the chain. SetDrive moves to the drive's root through SetDirPath. SetDirPath lists the
 * files through SetFilePath and then calls ShowFile, which refreshes labels, image and the Print
 * flag. The folders where media are mounted are watched, so the drive list is read again when a
 * medium comes or goes.
 */
#include "pictures/disk/DiskBrowser.h"

#include "pictures/Manifest.h"
#include "pictures/PictureNames.h"
#include "pictures/disk/DiskPictureName.h"
#include "pictures/disk/DriveList.h"
#include "pictures/disk/PictureFiles.h"
#include "resources/BrandArt.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

DiskBrowser::DiskBrowser(QObject *parent)
    : QObject(parent)
    , RootsSource(&DriveList::Roots)
    , m_image(BrandArt::Splash())
{
    RefreshDrives();
    WatchMedia(DriveList::MediaPlaces());
}

void DiskBrowser::WatchMedia(const QStringList &places)
{
    // Each call replaces the earlier watcher. Deleting it also drops its connection, so only the
    // new places trigger a refresh.
    delete m_mediaWatch;
    m_mediaWatch = new QFileSystemWatcher(this);
    for (const QString &place : places)
        if (QFileInfo(place).isDir())
            m_mediaWatch->addPath(place);
    // A stick mounted or removed adds or takes away a folder there.
    connect(m_mediaWatch, &QFileSystemWatcher::directoryChanged, this, [this] { RefreshDrives(); });
}

void DiskBrowser::RefreshDrives()
{
    // An empty RootsSource falls back to DriveList::Roots.
    m_drives = RootsSource ? RootsSource() : DriveList::Roots();
    // A drive chosen earlier stays listed even when the fresh list lacks it, so the current choice
    // keeps an entry.
    if (!m_drive.isEmpty() && !m_drives.contains(m_drive))
        m_drives << m_drive;
    emit drivesChanged();
}

bool DiskBrowser::SetDrive(const QString &root)
{
    const QFileInfo info(root);
    if (!info.isDir() || !info.isReadable())
        return false;
    // Cleaning the path makes "/media/x/" and "/media/x" one entry.
    m_drive = QDir::cleanPath(root);
    if (!m_drives.contains(m_drive))
        m_drives << m_drive;
    emit drivesChanged();
    SetDirPath(m_drive);
    return true;
}

bool DiskBrowser::SelectDriveOf(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    QString root = DriveList::RootOf(absolute, m_drives);
    // A folder under none of the listed roots is marked as being on "/".
    if (root.isEmpty())
        root = QStringLiteral("/");
    m_drive = root;
    emit drivesChanged();
    return true;
}

bool DiskBrowser::SetFilePath(const QString &folder)
{
    bool readable = false;
    const QStringList files = PictureFiles(folder, &readable);
    // An unreadable folder keeps the previous list and chosen file.
    if (!readable)
        return false;
    m_files = files;
    // A new list clears the chosen name, so the next ShowFile shows the default picture.
    m_fileName.clear();
    emit filesChanged();
    return true;
}

bool DiskBrowser::SetDirPath(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isReadable())
        return false;
    m_dirPath = QDir::cleanPath(info.absoluteFilePath());
    emit folderChanged(m_dirPath);
    SetFilePath(m_dirPath);
    ShowFile();
    return true;
}

void DiskBrowser::ChooseFile(const QString &name)
{
    m_fileName = name;
    ShowFile();
}

void DiskBrowser::ShowFile()
{
    const QString F = m_fileName;
    if (F.isEmpty()) {
        TxtBrNumber.clear();
        TxtBrTime.clear();
        TxtBrDate.clear();
        txtBrTrigType.clear();
        txtBRSerialNumber.clear();
        // Nothing of the picture shown before stays under the default
        // picture, where it would read as this folder's.
        txtBRTaxiNumber.clear();
        txtBRUserString.clear();
        LblHashState.clear();
        Sha256.clear();
        m_image = BrandArt::Splash();
        m_pictureShown = false;
    } else {
        const DiskPictureName name(F);
        TxtBrNumber = name.FileNumber();
        TxtBrTime = name.ImageTime();
        TxtBrDate = name.ImageDate();
        txtBRUserString = name.UserString();
        txtBRTaxiNumber = name.TaxiNumber();
        txtBRSerialNumber = name.SerialNumber();
        txtBrTrigType = name.TriggerText();
        // Only a plain name from the list is opened, never a path.
        QImage picture;
        // Rejects names containing "/" and "..", so only a file directly inside m_dirPath is
        // loaded or hashed.
        const bool plain = !F.contains(QLatin1Char('/')) && F != QLatin1String("..");
        // When loading fails, the default picture is shown instead and Print stays off.
        m_pictureShown = plain && !m_dirPath.isEmpty() && picture.load(m_dirPath + QLatin1Char('/') + F);
        m_image = m_pictureShown ? picture : BrandArt::Splash();
        Sha256.clear();
        // Manifest::Check fills Sha256 with the file's current hash.
        LblHashState = plain && !m_dirPath.isEmpty()
            ? Manifest::StateText(Manifest::Check(m_dirPath, F, &Sha256)) : QString();
    }
    SetPrintEnabled(m_pictureShown);
    emit shown();
}

void DiskBrowser::SetPrintEnabled(bool enabled)
{
    // Signals only on a real change.
    if (m_printEnabled == enabled)
        return;
    m_printEnabled = enabled;
    emit printEnabledChanged(enabled);
}

QString DiskBrowser::PointAtUnitFolder(const QString &programFolder, const QString &serialText)
{
    SetPrintEnabled(false);
    // An empty serial or "NO USB" in any case leads to the program folder.
    const bool named = !serialText.isEmpty() && serialText.compare(QLatin1String("NO USB"), Qt::CaseInsensitive) != 0;
    QString folder = named ? PictureNames::PictureFolder(programFolder, serialText) : programFolder;
    // Folder list, drive list, file list: a step that fails falls back to
    // the program folder for itself and every later step.
    if (!SetDirPath(folder)) {
        folder = programFolder;
        SetDirPath(folder);
    }
    if (!SelectDriveOf(folder)) {
        folder = programFolder;
        SelectDriveOf(folder);
    }
    if (!SetFilePath(folder)) {
        folder = programFolder;
        SetFilePath(folder);
    }
    ShowFile();
    return folder;
}
