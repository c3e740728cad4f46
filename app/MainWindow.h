#pragma once

#include "app/TwipsLayout.h"
#include "app/WindowPrompt.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class AuditLog;
class ConfigCore;
class ConfigTab;
class DebugLog;
class UnitSession;
class DiskTab;
class InfoTab;
class LiveTab;
class Outputwindow;
class PagePrinter;
class PrinterDisplay;
class Prompt;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWindow;
class StatusLine;
class SystemDialogs;
class TestTab;
class UnitPicker;
class UnitTab;
class UpdateTab;
class UnitSession;
class UsbBackend;

// The program's window: seven tabs over one unit session. It owns the
// session, the debug and print windows and the tab pages, and runs the
// load, the activation, the tab changes, the size rules and the close.
// Whatever a tab asks of the unit goes to the session as an operation.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    MainWindow(UsbBackend &backend, Prompt &prompt, const QString &programFolder, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The load up to the creation of the USB layer. False (after telling the
    // operator) when the USB layer cannot be created: the program ends.
    bool Load();
    // Shows the window and, once it is on screen, opens and probes the unit.
    void Start();
    // Opens and probes the unit, then runs the first activation.
    void Probe();

    void BecomeActive();
    // A click on tab n (1 to 7), also when n is already selected.
    void TabClick(int n);
    void SetTestMode(bool value);
    void LoadSettings();
    void SaveSettings();
    void ClickOff();
    // Chooses the Disk tab showing folder (where pictures were just saved).
    void ShowFolderOnDisk(const QString &folder);
    void ToggleDebugWindow();
    void TogglePrintWindow();

    // The window's outer size and place in twips.
    TwipsLayout::Size OuterTwips() const;
    void ResizeTwips(double width, double height);

    UnitSession &session() const { return *m_session; }
    // The configuration records, editor, files and housekeeping (created at load).
    ConfigCore *configCore() const { return m_config.get(); }
    DebugLog &debug() const { return *m_debug; }
    QString programFolder() const { return m_folder; }
    Outputwindow *outputWindow() const { return m_output; }
    PrinterDisplay *printerDisplay() const { return m_printer; }
    // The print dialog and folder chooser the pages use.
    SystemDialogs &dialogs() const { return *m_dialogs; }
    QTabWidget *TabStrip1 = nullptr;
    QLineEdit *TxtUSB = nullptr;
    QPushButton *CmdOFF = nullptr;
    // Beside TxtUSB while several units are attached: the unit worked with.
    UnitPicker *CboUnit = nullptr;
    // Under the tabs: what the operator must know now.
    StatusLine *statusLine = nullptr;
    QGroupBox *Frame1[7] = {};
    UnitTab *unitTab = nullptr;
    DiskTab *diskTab = nullptr;
    InfoTab *infoTab = nullptr;
    LiveTab *liveTab = nullptr;
    ConfigTab *configTab = nullptr;
    UpdateTab *updateTab = nullptr;
    TestTab *testTab = nullptr;

    // Window state.
    int CurrentTab = 0;
    int PreviousTab = 0;
    bool DirBusy = false;
    bool Resizing = false;
    bool TestMode = false;
    int ImageBitmapRef = 0;
    int ImageIconRef = 0;
    qint16 NumUserArr = 0;
    qint16 DefaultUserArr = 1;
    QString CurCfgFile;
    // Closing the window ends the program; tests keep it running.
    bool QuitOnClose = true;

Q_SIGNALS:
    // Another subsystem's operation is about to run (its name).
    void Calling(const QString &operation);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QList<QWidget *> Pages() const;
    void BuildForm();
    void ConnectSession();
    // A tab's read of the unit; dropped when another tab is shown by the
    // time its turn comes.
    static QString TabReadText(int tab);
    void SubmitTabRead(int tab, const QString &name, const std::function<void()> &read);
    void FinishClose();
    void ShowConnection();
    // A device is connected whose endpoints match no unit: the line says so.
    void SayIfNoUnit();
    void ResetUnitFields();
    void PointDiskBrowser();
    // The Disk tab on folder (the program folder when it cannot be shown).
    void PointDiskBrowserAt(QString folder);
    void BindUnitPages();
    void BindUnitPicker();
    void RefreshUnitPicker();
    void PlaceUnitPicker();
    // The operator picked another of the attached units.
    void ChooseUnit(const QString &place);
    void BindTestPage();
    void ApplyLayout(const TwipsLayout::Size &window);
    // The status line's height, which the window has beyond its twips.
    int StatusPixels() const;
    void BindStatusLine();
    void BindConfigNotices();
    void FocusChanged(QWindow *window);
    // After a tab change the keyboard focus is on the new page (or the tab
    // strip), with its ring shown: never left on OFF.
    void FocusNewPage(int tab);
    // The focus pushed onto OFF by a control that was hidden or disabled
    // goes to the tab strip instead.
    void KeepFocusOffOff(QWidget *old, QWidget *now);
    // Under the erase question: how many pictures go, how many protected,
    // how many not yet on disk.
    QString EraseDetails() const;
    // Controls that need a unit (or a unit that can do it) are enabled only
    // while they can work.
    void EnableByState();

    UsbBackend &m_backend;
    WindowPrompt m_prompt;
    QString m_folder;
    std::unique_ptr<DebugLog> m_debug;
    std::unique_ptr<UnitSession> m_session;
    std::unique_ptr<ConfigCore> m_config;
    Outputwindow *m_output = nullptr;
    PrinterDisplay *m_printer = nullptr;
    std::unique_ptr<SystemDialogs> m_dialogs;
    std::unique_ptr<PagePrinter> m_pagePrinter;
    std::unique_ptr<AuditLog> m_audit;
    bool m_loaded = false;
    // The window was closed while an operation ran: it closes once the
    // operation has ended.
    QString m_waitingText;
    bool m_closePending = false;
    // OFF was pressed: the unit's leaving is its switching off.
    bool m_switchedOff = false;
    TwipsLayout::Size m_twips;
    QPointer<QWindow> m_lastFocus;
    // Controls disabled because no unit (or not this kind of unit) can
    // work them; enabled again when one can.
    QList<QPointer<QWidget>> m_stateDisabled;
    // What the last picture directory read told the status line.
    QString m_directoryStatus;
};
