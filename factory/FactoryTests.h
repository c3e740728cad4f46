#pragma once

#include "factory/TestIndicator.h"
#include "factory/TestTextBox.h"
#include "resources/StringTable.h"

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
    TestIndicator CmdTstADC{QStringLiteral("CmdTstADC"), Txt(845)};
    TestIndicator CmdTstCAM{QStringLiteral("CmdTstCAM"), Txt(846)};
    TestIndicator CmdTstStore{QStringLiteral("CmdTstStore"), Txt(847)};
    TestIndicator CmdTstROM{QStringLiteral("CmdTstROM"), Txt(848)};
    TestIndicator CmdTstRTC{QStringLiteral("CmdTstRTC"), Txt(849)};
    TestIndicator CmdTstPSU{QStringLiteral("CmdTstPSU"), Txt(850)};
    TestIndicator CmdTstBAT{QStringLiteral("CmdTstBAT"), Txt(851)};
    TestIndicator CmdTstLED{QStringLiteral("CmdTstLED"), Txt(852)};
    TestIndicator CmdTstTrig{QStringLiteral("CmdTstTrig"), Txt(853)};
    TestIndicator CmdTstRam{QStringLiteral("CmdTstRam"), Txt(854)};
    TestIndicator CmdTstLoop{QStringLiteral("CmdTstLoop"), Txt(855)};
    TestIndicator CmdTstALL{QStringLiteral("CmdTstALL"), Txt(856)};
    // Trigger input boxes and the two LED shapes.
    TestIndicator TrigDoor{QStringLiteral("TrigDoor"), Txt(695)};
    TestIndicator TrigDriver{QStringLiteral("TrigDriver"), Txt(696)};
    TestIndicator TrigMeter{QStringLiteral("TrigMeter"), Txt(697)};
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
