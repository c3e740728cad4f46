#pragma once

#include "config/TriggerBox.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <memory>

class ConfigCore;
class ConfigFileDialogs;
class UnitSession;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TriggerEdit;

// The Configuration tab: the trigger grid, taxi number, user text and baud
// rate, the configuration files and the unit's housekeeping buttons. Its
// controls mirror the configuration core once it is attached.
class ConfigTab : public QWidget
{
    Q_OBJECT
public:
    explicit ConfigTab(UnitSession &session, QWidget *parent = nullptr);
    ~ConfigTab() override;

    UnitSession &session() const { return m_session; }

    // Binds every control to the core; until then the operations below do nothing.
    void Attach(ConfigCore &core);
    ConfigCore *core() const { return m_core; }
    // The dialogs of "Write To File" and "Import Config form Disk" (not owned;
    // nullptr restores the platform's).
    void SetFileDialogs(ConfigFileDialogs *dialogs);

    // Operations the main window calls.
    // Reads the unit's configuration and shows it; keepUnsentEdits (the
    // window became active) leaves the operator's unsent edits on screen.
    void ReadAndShow(bool keepUnsentEdits);
    bool UpdateCfgIndicator();
    void OfferUnsentConfig();
    void FileLstConfigClick();

    // The configuration file list: "*.ZK4" files of the program folder.
    void SetFileFolder(const QString &folder);
    QString FileFolder() const;
    // Selects the entry named exactly name (case-sensitive), running the
    // list's selection action.
    void SelectConfigFile(const QString &name);
    QString SelectedConfigFile() const;

    // The marks of fields not yet sent to the unit, and of fields that kept
    // only the start of what was typed.
    static QColor ChangedColor() { return QColor(255, 255, 192); }
    static QColor CutColor() { return QColor(255, 200, 120); }

    TriggerEdit *Box(int index) const { return m_boxes[index]; }
    QLabel *RowLabel(CfgRow row) const { return m_labels[static_cast<int>(row)]; }

    QLineEdit *txtTaxiNumber = nullptr;
    QLineEdit *txtUserString = nullptr;
    QComboBox *CmboBaud = nullptr;
    QListWidget *FileLstConfig = nullptr;
    QPlainTextEdit *txtNeedUpdate = nullptr;
    QPushButton *CmdRTCUpdate = nullptr;
    QPushButton *CmdFormat = nullptr;
    QPushButton *CmdWriteUnit = nullptr;
    QPushButton *CmdReadUnit = nullptr;
    QPushButton *CmdWriteToFile = nullptr;
    QPushButton *CmdImportConfig = nullptr;
    QPushButton *CmdRemoveFile = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BindGrid();
    void BindTexts();
    void BindBaud();
    void BindFileList();
    void BindButtons();
    void ShowBox(int index);
    void ShowRowsEnabled();
    void ShowTexts();
    void ShowBaud();
    void ShowIndicator();
    void ShowFileEntries();
    void ShowFileSelection(int index);
    void ShowFormatCaption();
    void ShowMarks();
    QWidget *Field(int field) const;
    void WriteToFileClick();
    void ImportConfigClick();

    UnitSession &m_session;
    ConfigCore *m_core = nullptr;
    TriggerEdit *m_boxes[TriggerBox::Count] = {};
    QLabel *m_labels[TriggerBox::RowCount] = {};
    std::unique_ptr<ConfigFileDialogs> m_platformDialogs;
    ConfigFileDialogs *m_dialogs = nullptr;
    // Set while the list shows the model's state, so that it is not taken for a click.
    bool m_mirroring = false;
    // The press that is under way changed the selected file already.
    bool m_pressSelected = false;
    QString m_formatCaption;
};
