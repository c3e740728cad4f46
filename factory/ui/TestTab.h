#pragma once

#include "factory/TestTabCore.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class UnitSession;
class Prompt;
class QLineEdit;
class QLabel;
class QListWidget;
class QPushButton;

// The Test tab: factory tests, commissioning, the engineering command line,
// and the boot-file choice for a ZK4500s waiting in its boot loader.
class TestTab : public QWidget
{
    Q_OBJECT
public:
    // A test or commissioning run holds the tab's controls.
    bool Holding() const { return m_holds > 0; }

    explicit TestTab(UnitSession &session, QWidget *parent = nullptr);

    ~TestTab() override;

    UnitSession &session() const { return m_session; }

    // Gives the tab its tests, serial programming, commissioning and command
    // line, and binds the controls to them both ways.
    void Attach(Prompt &prompt);
    // Null until attached.
    TestTabCore *core() const { return m_core.get(); }

    // The boot files of the program folder ("usb_boot_*.bin").
    void RefreshBootFiles();
    // The twelve test buttons, the lamps and the trigger boxes back to neutral.
    void ResetTestColours();

    static const QStringList &TestButtonNames();
    // The controls shown only in test mode.
    static const QStringList &EngineeringNames();

    QListWidget *fllstusbboot = nullptr;
    QPushButton *cmdSelusbboot = nullptr;
    // The boot loader's wish, shown while it waits for its boot file.
    QLabel *LblBootWait = nullptr;
    QPushButton *CmdDebug = nullptr;
    QPushButton *CmdShowPrint = nullptr;
    QPushButton *CmdUSBStore = nullptr;
    QLineEdit *tstProgState = nullptr;
    QLineEdit *tstCardFormat = nullptr;
    // The boot file last sent to a waiting boot loader, until the unit
    // comes back (the window then says whether it was taken).
    QString BootFileSent;

Q_SIGNALS:
    // What the operator should see now (a commissioning step, its verdict).
    void Notice(const QString &text);

private:
    void BindIndicator(TestIndicator &indicator);
    void BindCommissioning();
    void SetControlsEnabled(bool enabled);
    void BindTextBox(TestTextBox &box);
    void BindEngineering();
    void ShowBootChoiceColour();
    void SelectBootFileClick();

    UnitSession &m_session;
    std::unique_ptr<TestTabCore> m_core;
    QStringList m_steps;
    QList<QPointer<QWidget>> m_disabled;
    // How many runs (commissioning, a test, Test ALL inside commissioning)
    // hold the controls disabled now.
    int m_holds = 0;
    // The test button last pressed: after Test ALL the tab sums up.
    TestIndicator *m_lastRun = nullptr;
    void ShowTestOutcome();
};
