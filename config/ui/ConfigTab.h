#pragma once

#include <QString>
#include <QWidget>

class DeviceLink;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The Configuration tab: the trigger grid, taxi number, user text and baud
// rate, the configuration files and the unit's housekeeping buttons.
class ConfigTab : public QWidget
{
    Q_OBJECT
public:
    explicit ConfigTab(DeviceLink &link, QWidget *parent = nullptr);

    DeviceLink &link() const { return m_link; }

    // Operations the main window calls; filled by the configuration subsystem.
    void ReadUnitConfig() {}     // filled by the configuration subsystem (unit -> UnitCfg)
    void TakeUnitConfig() {}     // filled by the configuration subsystem (ScreenCfg := UnitCfg)
    void ShowConfig() {}         // filled by the configuration subsystem
    bool UpdateCfgIndicator() { return false; }  // filled by the configuration subsystem
    void OfferUnsentConfig() {}  // filled by the configuration subsystem
    void FileLstConfigClick() {} // filled by the configuration subsystem (selection action)

    // True while a configuration is being put on screen.
    bool CfgLoading = false;

    // The configuration file list: "*.ZK4" files of the program folder.
    void SetFileFolder(const QString &folder);
    QString FileFolder() const { return m_folder; }
    // Selects every entry named exactly name (case-sensitive), running the
    // list's selection action for each.
    void SelectConfigFile(const QString &name);
    QString SelectedConfigFile() const;

    QListWidget *FileLstConfig = nullptr;
    QPlainTextEdit *txtNeedUpdate = nullptr;
    QPushButton *CmdFormat = nullptr;
    QPushButton *CmdWriteUnit = nullptr;

private:
    DeviceLink &m_link;
    QString m_folder;
};
