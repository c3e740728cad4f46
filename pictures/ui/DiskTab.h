#pragma once

#include <QString>
#include <QWidget>

class DeviceLink;
class QComboBox;
class QImage;
class QLabel;
class QListWidget;
class QPushButton;

// The Disk tab: drive, folder and file lists over the saved pictures, the
// chosen picture with the data read back from its name.
class DiskTab : public QWidget
{
    Q_OBJECT
public:
    explicit DiskTab(DeviceLink &link, QWidget *parent = nullptr);

    DeviceLink &link() const { return m_link; }

    void ShowSplash(const QImage &splash);

    // The three lists, set in the order folder, drive, files. Each returns
    // false when the folder cannot be shown (it does not exist).
    bool SetDirPath(const QString &folder);
    bool SetDrive(const QString &folder);
    bool SetFilePath(const QString &folder);
    void SetFilePattern(const QString &pattern);
    QString DirPath() const { return m_dirPath; }
    QString FilePath() const { return m_filePath; }
    QString FilePattern() const { return m_pattern; }

    void FileClick() {}  // filled by the pictures subsystem (show the chosen file)

    QComboBox *Drive1 = nullptr;
    QListWidget *Dir1 = nullptr;
    QListWidget *File1 = nullptr;
    QLabel *Image2 = nullptr;
    QPushButton *CmdBrPrint = nullptr;

private:
    void RefreshFiles();

    DeviceLink &m_link;
    QString m_dirPath;
    QString m_filePath;
    QString m_pattern = QStringLiteral("*.jpg");
};
