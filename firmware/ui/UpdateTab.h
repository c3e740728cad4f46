#pragma once

#include "firmware/FirmwareUpdate.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class UnitSession;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class UnitInfo;
class UpdateInfo;

// The Update tab: the firmware files of the program folder, their versions
// and checksums beside the unit's, and the programming buttons. Its widgets
// show the firmware update's display state and run its operations.
class UpdateTab : public QWidget
{
    Q_OBJECT
public:
    explicit UpdateTab(UnitSession &session, QWidget *parent = nullptr);

    UnitSession &session() const { return m_session; }
    FirmwareUpdate &update() { return m_update; }

    // Shares the Information tab's readout: the serial number the update
    // checks and fills, and the unit's values of this tab.
    void Attach(UnitInfo &info, UpdateInfo &updateInfo);
    // The Test tab's copy of the programming state and its two card copy
    // buttons, "LOADER" and "FIRMWARE".
    void BindTestTab(QWidget *testTab);

    // The unit's values of this tab (through the attached readout).
    void ReadUpdateInfo();
    // The group for the unit's model and the list of firmware files.
    void FillFirmwareList();

    // The two groups of boxes: one per unit family.
    static const QStringList &Zk4500Names();
    static const QStringList &Qv3Names();

    QListWidget *LstFirmware = nullptr;
    QPushButton *CmdLoadSel = nullptr;
    QPushButton *Command1 = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QLineEdit *txtProgState = nullptr;

private:
    // A value box of the ZK4500 or QV3 group.
    QLineEdit *Display(const QString &name, double left, double top, QList<QWidget *> *group);
    void BuildForm();
    void Bind();
    void ShowText(const QString &box, const QString &text);
    void ShowGroup(bool qv3);
    void ShowList();
    void ShowListIndex(int index);
    void ShowProgress(int value, int maximum);
    void ShowProgState(const QString &text, const QColor &colour);
    void ShowUnitVersion();
    void ShowUpdateInfo();
    // Runs one operation with the programming controls disabled, so that
    // clicks made while it waits on the unit cannot start another.
    void Run(const std::function<void()> &operation);
    void SetRunControlsEnabled(bool enabled);

    UnitSession &m_session;
    FirmwareUpdate m_update;
    QPointer<UnitInfo> m_info;
    QPointer<UpdateInfo> m_updateInfo;
    QPointer<QLineEdit> m_tstProgState;
    QList<QPointer<QWidget>> m_runControls;
    QWidgetList m_zk4500Group;
    QWidgetList m_qv3Group;
};
