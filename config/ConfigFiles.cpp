/*
 * Connects the Configuration tab's file commands to the file list, the editor, the shared records
 * and the disk. Writing first collects the editor's values into ScreenCfg and encodes them.
 * Reading loads and decodes a file against the firmware version held in the records, and only then
 * replaces ScreenCfg and the remembered file and record before the editor shows them. Importing
 * copies bytes through Load and SaveBytes into the list's folder. Each command that changes the
 * folder refreshes the list, and reselects the file it touched where there is one.
 */
#include "config/ConfigFiles.h"

#include "config/ConfigEditor.h"
#include "config/ConfigFile.h"
#include "config/ConfigRecords.h"
#include "config/FileLstConfig.h"
#include "device/UnitSession.h"
#include "device/Prompt.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

ConfigFiles::ConfigFiles(ConfigRecords &records, ConfigEditor &editor, FileLstConfig &list, UnitSession &session,
                         Prompt &prompt, QObject *parent)
    : QObject(parent)
    , m_records(records)
    , m_editor(editor)
    , m_list(list)
    , m_session(session)
    , m_prompt(prompt)
{
    // Each click on the list goes to FileLstConfigClick, which reads the selected file.
    connect(&list, &FileLstConfig::Click, this, &ConfigFiles::FileLstConfigClick);
}

QString ConfigFiles::NameInFolder(const QString &path) const
{
    // Both sides are made absolute and cleaned, so a relative path or one with "." parts still
    // matches; a file in a subfolder has a different absolutePath and gives empty.
    const QFileInfo info(path);
    const QString folder = QDir::cleanPath(QFileInfo(m_list.Folder()).absoluteFilePath());
    return QDir::cleanPath(info.absolutePath()) == folder ? info.fileName() : QString();
}

QString ConfigFiles::CmdWriteToFile(const QString &chosenPath)
{
    if (chosenPath.isEmpty())
        return QString();
    QString path = chosenPath;
    // The suffix test is case-sensitive: "cab1" becomes "cab1.ZK4", and "cab1.zk4" becomes
    // "cab1.zk4.ZK4".
    if (!path.endsWith(ConfigFile::Extension(), Qt::CaseSensitive))
        path += ConfigFile::Extension();
    // Collected first, so the file holds what the screen shows now rather than the last collected
    // record.
    m_editor.CollectConfig();
    QString error;
    if (!ConfigFile::Save(path, m_records.ScreenCfg, &error)) {
        m_prompt.Message(Txt(808)
                             .arg(QDir::toNativeSeparators(path), error));
        return QString();
    }
    // The list is refreshed before the name is selected, so a new file is already in it; a file
    // saved outside the folder is written but not selected.
    m_list.Refresh();
    const QString name = NameInFolder(path);
    if (!name.isEmpty())
        m_list.SelectName(name);
    m_editor.UpdateCfgIndicator();
    return path;
}

void ConfigFiles::FileLstConfigClick()
{
    // Ignored while a read from the unit runs or with no connected session, so a file never
    // replaces the screen during a read.
    if (m_records.CfgLoading || !m_session.connected())
        return;
    if (m_list.ListIndex() < 0) {
        m_prompt.Message(Txt(809));
        return;
    }
    ReadConfigFile(m_list.SelectedPath());
}

bool ConfigFiles::ReadConfigFile(const QString &path)
{
    QByteArray text;
    QString error;
    UnitConfig cfg;
    // The || skips Decode when Load fails; either fills error, and nothing in the records changes
    // unless both succeed.
    if (!ConfigFile::Load(path, &text, &error) || !ConfigFile::Decode(text, m_records.SoftVer(), &cfg, &error)) {
        m_prompt.Message(Txt(810)
                             .arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    m_records.ScreenCfg = cfg;
    m_records.ScreenFile = QFileInfo(path).absoluteFilePath();
    // At this point the record as the file gave it equals ScreenCfg.
    m_records.ScreenFileCfg = cfg;
    // A file chosen by the operator is an edit of theirs, whole.
    m_editor.MarkEdited();
    m_editor.ShowConfig();
    m_editor.UpdateCfgIndicator();
    return true;
}

QString ConfigFiles::CheckConfigFile(const QString &path) const
{
    QByteArray text;
    QString error;
    UnitConfig cfg;
    // The same Load and Decode as ReadConfigFile, keeping only the reason.
    if (!ConfigFile::Load(path, &text, &error) || !ConfigFile::Decode(text, m_records.SoftVer(), &cfg, &error))
        return error;
    return QString();
}

bool ConfigFiles::CmdImportConfig(const QString &chosenPath)
{
    if (chosenPath.isEmpty())
        return false;
    const QFileInfo source(chosenPath);
    const QString name = source.fileName();
    const QString target = QDir(m_list.Folder()).filePath(name);
    const QFileInfo targetInfo(target);
    // Absolute paths are compared first; canonical paths, which resolve links, only when the
    // target exists, since Qt gives an empty canonical path for a missing file.
    if (source.absoluteFilePath() == targetInfo.absoluteFilePath()
        || (targetInfo.exists() && source.canonicalFilePath() == targetInfo.canonicalFilePath())) {
        m_prompt.Message(Txt(811));
        return false;
    }
    // The copy lands in the program folder itself, never beside or above it.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || NameInFolder(target) != name) {
        m_prompt.Message(Txt(812).arg(name));
        return false;
    }
    // isSymLink also catches a dangling link, which exists() reports as absent because it follows
    // the link.
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        if (!m_prompt.OkCancel(Txt(813)))
            return false;
    }
    QByteArray bytes;
    QString error;
    bool copied = ConfigFile::Load(chosenPath, &bytes, &error);
    // A link in the folder is replaced by the file, not written through.
    if (copied && targetInfo.isSymLink() && !QFile::remove(target)) {
        error = Txt(1007);
        copied = false;
    }
    if (copied)
        copied = ConfigFile::SaveBytes(target, bytes, &error);
    if (!copied) {
        m_prompt.Message(Txt(814)
                             .arg(QDir::toNativeSeparators(chosenPath), error));
        return false;
    }
    m_editor.CollectConfig();
    m_list.Refresh();
    m_list.SelectName(name);
    return true;
}

bool ConfigFiles::CmdRemoveFile()
{
    if (m_list.ListIndex() < 0) {
        m_prompt.Message(Txt(815));
        return false;
    }
    const QString path = m_list.SelectedPath();
    QFile file(path);
    // The list is refreshed whether or not the removal worked, so it shows what is on disk.
    const bool removed = file.remove();
    if (!removed)
        m_prompt.Message(Txt(816)
                             .arg(QDir::toNativeSeparators(path), file.errorString()));
    m_list.Refresh();
    return removed;
}

void ConfigFiles::LoadCurCfgFile(QSettings &settings)
{
    // An empty stored name leaves the list's selection as it is.
    const QString name = settings.value(SettingKey()).toString();
    if (!name.isEmpty())
        m_list.SelectName(name);
}

void ConfigFiles::SaveCurCfgFile(QSettings &settings) const
{
    settings.setValue(SettingKey(), m_list.SelectedName());
}
