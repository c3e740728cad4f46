#pragma once

#include "factory/TestIndicator.h"
#include "factory/TestTextBox.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <functional>

struct CommandResult;
class UnitSession;
class Prompt;

// The production tests of the Test tab. Each test sends its commands,
// judges the replies and leaves its verdict as its button's colour; the
// reply that made a test fail goes into TxtDEBUG. Questions to the
// operator go through the Prompt. The board version is the unit's own, as
// its session knows it (asked with "C:22" when unknown). Each click is one
// operation of the session.
class FactoryTests : public QObject
{
    Q_OBJECT
public:
    FactoryTests(UnitSession &session, Prompt &prompt, QObject *parent = nullptr);

    // The test buttons, by their control names.
    TestIndicator CmdTstADC{QStringLiteral("CmdTstADC"), QStringLiteral("ADC Test")};
    TestIndicator CmdTstCAM{QStringLiteral("CmdTstCAM"), QStringLiteral("CAM Test")};
    TestIndicator CmdTstStore{QStringLiteral("CmdTstStore"), QStringLiteral("STORE Test")};
    TestIndicator CmdTstROM{QStringLiteral("CmdTstROM"), QStringLiteral("ROM Test")};
    TestIndicator CmdTstRTC{QStringLiteral("CmdTstRTC"), QStringLiteral("RTC Test")};
    TestIndicator CmdTstPSU{QStringLiteral("CmdTstPSU"), QStringLiteral("PSU Test")};
    TestIndicator CmdTstBAT{QStringLiteral("CmdTstBAT"), QStringLiteral("BAT Test")};
    TestIndicator CmdTstLED{QStringLiteral("CmdTstLED"), QStringLiteral("LED Test")};
    TestIndicator CmdTstTrig{QStringLiteral("CmdTstTrig"), QStringLiteral("TRIG Test")};
    TestIndicator CmdTstRam{QStringLiteral("CmdTstRam"), QStringLiteral("CPU Ram")};
    TestIndicator CmdTstLoop{QStringLiteral("CmdTstLoop"), QStringLiteral("LOOP BACK")};
    TestIndicator CmdTstALL{QStringLiteral("CmdTstALL"), QStringLiteral("Test ALL")};
    // Trigger input boxes and the two LED shapes.
    TestIndicator TrigDoor{QStringLiteral("TrigDoor"), QStringLiteral("DOOR")};
    TestIndicator TrigDriver{QStringLiteral("TrigDriver"), QStringLiteral("EMERGENCY")};
    TestIndicator TrigMeter{QStringLiteral("TrigMeter"), QStringLiteral("METER")};
    TestIndicator LEDGreen{QStringLiteral("LEDGreen")};
    TestIndicator LEDRed{QStringLiteral("LEDRed")};
    TestTextBox TxtDEBUG{QStringLiteral("TxtDEBUG")};
    TestTextBox txtCamVolts{QStringLiteral("txtCamVolts")};
    TestTextBox txtBatVolts{QStringLiteral("txtBatVolts")};

    void CmdTstADC_Click();
    void CmdTstCAM_Click();
    void CmdTstStore_Click();
    void CmdTstROM_Click();
    void CmdTstRTC_Click();
    void CmdTstPSU_Click();
    void CmdTstBAT_Click();
    void CmdTstLED_Click();
    void CmdTstTrig_Click();
    void CmdTstRam_Click();
    void CmdTstLoop_Click();
    void CmdTstALL_Click();

    // The eleven test buttons (without "Test ALL"), and those "Test ALL" runs, in its order.
    QList<TestIndicator *> TestButtons();
    QList<TestIndicator *> TestAllButtons();
    // Runs the test of one button (any of the twelve).
    void Run(TestIndicator *button);
    bool Busy() const { return m_busy; }
    // STOP during Test ALL: the test going on stops waiting for the unit
    // and no further test starts; the tests not run keep their colour.
    void StopAll();
    bool RunningAll() const { return m_runningAll; }
    // The last Test ALL was stopped before its end.
    bool AllStopped() const { return m_stopAll; }

    // "C:24" and the date and time, two digits each: yyMMddhhmmss.
    static QString ClockCommand(const QDateTime &time);
    // The workstation clock; tests fix it.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // TRIG: more than 0 makes each input wait up to this long for its
    // button after the prompt (an operator at a terminal has no OK to
    // click while holding the button); 0 reads it once, at the OK.
    int TriggerWaitMs = 0;

Q_SIGNALS:
    void BusyChanged(bool busy);

private:
    void RunAdc();
    void RunCam();
    void RunStore();
    void RunRom();
    void RunRtc();
    void RunPsu();
    void RunBat();
    void RunSupply(bool battery);
    void RunLed();
    void RunTrig();
    void RunNotAvailable(TestIndicator &button);
    void RunAll();

    void Start(TestIndicator &button);
    void Fail(TestIndicator &button, const QString &reply);
    void Pass(TestIndicator &button, const QString &reply);
    void NotApplicable(TestIndicator &button, const QString &reason);
    CommandResult Send(const QString &command);
    bool Guard(const char *name, void (FactoryTests::*test)());
    // The unit's board version, asked with "C:22" when the session does
    // not know it; empty when the unit has none or did not say.
    QString BoardVersion(CommandResult *asked);

    UnitSession &m_session;
    Prompt &m_prompt;
    bool m_busy = false;
    bool m_runningAll = false;
    bool m_stopAll = false;
};
