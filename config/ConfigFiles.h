#pragma once

#include "resources/StringTable.h"

#include <QObject>
#include <QString>

class ConfigEditor;
class ConfigRecords;
class UnitSession;
class FileLstConfig;
class Prompt;
class QSettings;

// The four operations on configuration files of the Configuration tab:
// write, read (a click on the file list), import and delete. The dialogs
// belong to the view, which passes the chosen path (empty when cancelled).
class ConfigFiles : public QObject
{
    Q_OBJECT
public:
    ConfigFiles(ConfigRecords &records, ConfigEditor &editor, FileLstConfig &list, UnitSession &session, Prompt &prompt,
                QObject *parent = nullptr);

    // "Write To File": returns the path written, empty when nothing was.
    QString CmdWriteToFile(const QString &chosenPath);
    // A click on the file list: reads the selected file when a unit is connected.
    void FileLstConfigClick();
    // Reads one file into ScreenCfg and shows it; on any failure a message
    // and ScreenCfg unchanged.
    bool ReadConfigFile(const QString &path);
    // Why the file at path cannot be read as a configuration for the
    // unit's firmware; empty when it can. Shows and changes nothing.
    QString CheckConfigFile(const QString &path) const;
    // "Import Config form Disk": copies the chosen file into the program folder.
    bool CmdImportConfig(const QString &chosenPath);
    // "Delete Selected File".
    bool CmdRemoveFile();

    // The setting "UnitCurCfgFile": the selected file's name.
    void LoadCurCfgFile(QSettings &settings);
    void SaveCurCfgFile(QSettings &settings) const;
    static QString SettingKey() { return QStringLiteral("Parameters/UnitCurCfgFile"); }

    static QString ImportTitle() { return Txt(817); }
    static QString InitialFileName() { return QStringLiteral("*.ZK4"); }

private:
    // path inside the program folder (not below it): its name; else empty.
    QString NameInFolder(const QString &path) const;

    ConfigRecords &m_records;
    ConfigEditor &m_editor;
    FileLstConfig &m_list;
    UnitSession &m_session;
    Prompt &m_prompt;
};
