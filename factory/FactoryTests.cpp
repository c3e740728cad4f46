/*
 * Runs the unit's factory tests. Each button click goes through Guard, which wraps the test in a
 * session operation under the shared merge key "FactoryTest" and holds m_busy around it, so tests
 * never overlap and a click during one is dropped. A test sends its commands through the session
 * and judges the reply by its prefix or by the operator's yes and no. Its indicator shows the
 * verdict as colour and detail, and failures also go to the debug box. Test ALL runs eight of the
 * tests in a fixed order, can be stopped between them, and then gathers their reasons into the
 * debug box.
 */
#include "factory/FactoryTests.h"

#include "device/AuditLog.h"
#include "device/UnitSession.h"
#include "device/Prompt.h"
#include "device/EventWait.h"
#include "resources/StringTable.h"
#include "factory/VoltageReading.h"

#include <QElapsedTimer>

FactoryTests::FactoryTests(UnitSession &session, Prompt &prompt, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_prompt(prompt)
{
}

// All eleven indicators; Test ALL paints every one of them busy, including LED and Trig, which it
// does not run.
QList<TestIndicator *> FactoryTests::TestButtons()
{
    return {&CmdTstADC, &CmdTstCAM, &CmdTstStore, &CmdTstROM, &CmdTstRTC, &CmdTstPSU,
            &CmdTstBAT, &CmdTstLED, &CmdTstTrig, &CmdTstRam, &CmdTstLoop};
}

// The eight indicators Test ALL runs, in the order its steps run them, which is also the order of
// the reasons in its summary.
QList<TestIndicator *> FactoryTests::TestAllButtons()
{
    return {&CmdTstADC, &CmdTstRTC, &CmdTstPSU, &CmdTstBAT, &CmdTstROM, &CmdTstRam, &CmdTstStore, &CmdTstCAM};
}

// Each field is zero-padded to two digits and the year is taken modulo 100, so "C:24" is followed
// by twelve digits: year, month, day, hour, minute, second; a minute of 5 becomes "05".
QString FactoryTests::ClockCommand(const QDateTime &time)
{
    // Built from the numbers, not from the locale's time text.
    const QDate d = time.date();
    const QTime t = time.time();
    QString command = QStringLiteral("C:24");
    for (int value : {d.year() % 100, d.month(), d.day(), t.hour(), t.minute(), t.second()})
        command += QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    return command;
}

// Returns false when a test is already running, and otherwise whether the session accepted the
// operation.
bool FactoryTests::Guard(const char *name, void (FactoryTests::*test)())
{
    // One test at a time: a click during a running test is ignored; a click
    // while the unit is busy with something else waits its turn.
    if (m_busy)
        return false;
    UnitSession::Operation op = UnitSession::Operation::For(this, QString::fromLatin1(name), Txt(420), [this, test] {
        // The operation may wait its turn and run after another test has started, so busy is
        // checked again when it runs.
        if (m_busy)
            return;
        m_busy = true;
        Q_EMIT BusyChanged(true);
        (this->*test)();
        m_busy = false;
        Q_EMIT BusyChanged(false);
    });
    op.mergeKey = QStringLiteral("FactoryTest");
    return m_session.Submit(std::move(op));
}

void FactoryTests::CmdTstADC_Click() { Guard("CmdTstADC", &FactoryTests::RunAdc); }
void FactoryTests::CmdTstCAM_Click() { Guard("CmdTstCAM", &FactoryTests::RunCam); }
void FactoryTests::CmdTstStore_Click() { Guard("CmdTstStore", &FactoryTests::RunStore); }
void FactoryTests::CmdTstROM_Click() { Guard("CmdTstROM", &FactoryTests::RunRom); }
void FactoryTests::CmdTstRTC_Click() { Guard("CmdTstRTC", &FactoryTests::RunRtc); }
void FactoryTests::CmdTstLED_Click() { Guard("CmdTstLED", &FactoryTests::RunLed); }
void FactoryTests::CmdTstTrig_Click() { Guard("CmdTstTrig", &FactoryTests::RunTrig); }
void FactoryTests::CmdTstALL_Click()
{
    // During Test ALL its button is its STOP.
    if (m_runningAll)
        StopAll();
    else
        Guard("CmdTstALL", &FactoryTests::RunAll);
}
void FactoryTests::CmdTstPSU_Click() { Guard("CmdTstPSU", &FactoryTests::RunPsu); }
void FactoryTests::CmdTstBAT_Click() { Guard("CmdTstBAT", &FactoryTests::RunBat); }
// Never sent to the unit: marked not applicable at once, without Guard.
void FactoryTests::CmdTstRam_Click()
{
    RunNotAvailable(CmdTstRam);
}
void FactoryTests::CmdTstLoop_Click()
{
    RunNotAvailable(CmdTstLoop);
}

// Goes through the same click handlers, so Guard's rules apply; a pointer that is not one of the
// twelve buttons does nothing.
void FactoryTests::Run(TestIndicator *button)
{
    const QList<std::pair<TestIndicator *, void (FactoryTests::*)()>> clicks = {
        {&CmdTstADC, &FactoryTests::CmdTstADC_Click}, {&CmdTstCAM, &FactoryTests::CmdTstCAM_Click},
        {&CmdTstStore, &FactoryTests::CmdTstStore_Click}, {&CmdTstROM, &FactoryTests::CmdTstROM_Click},
        {&CmdTstRTC, &FactoryTests::CmdTstRTC_Click}, {&CmdTstPSU, &FactoryTests::CmdTstPSU_Click},
        {&CmdTstBAT, &FactoryTests::CmdTstBAT_Click}, {&CmdTstLED, &FactoryTests::CmdTstLED_Click},
        {&CmdTstTrig, &FactoryTests::CmdTstTrig_Click}, {&CmdTstRam, &FactoryTests::CmdTstRam_Click},
        {&CmdTstLoop, &FactoryTests::CmdTstLoop_Click}, {&CmdTstALL, &FactoryTests::CmdTstALL_Click},
    };
    for (const auto &entry : clicks)
        if (entry.first == button)
            (this->*entry.second)();
}

CommandResult FactoryTests::Send(const QString &command)
{
    return m_session.Command(command);
}

void FactoryTests::Start(TestIndicator &button)
{
    // Clearing the debug box here is why Test ALL must rebuild it from the indicators afterwards.
    TxtDEBUG.setText(QString());
    button.SetDetail(QString());
    button.SetColour(TestColours::Busy());
}

void FactoryTests::Fail(TestIndicator &button, const QString &reply)
{
    // Unlike Pass, a failure also writes the reply into the debug box.
    TxtDEBUG.setText(reply);
    button.SetDetail(reply);
    button.SetColour(TestColours::Fail());
}

void FactoryTests::Pass(TestIndicator &button, const QString &reply)
{
    button.SetDetail(reply);
    button.SetColour(TestColours::Pass());
}

void FactoryTests::NotApplicable(TestIndicator &button, const QString &reason)
{
    TxtDEBUG.setText(reason);
    button.SetDetail(reason);
    button.SetColour(TestColours::NotApplicable());
}

QString FactoryTests::BoardVersion(CommandResult *asked)
{
    const UnitFacts &facts = m_session.facts();
    // C:22 is sent only when the facts know neither a serial number nor that none is set. The
    // version is then read from the facts again, after the reply, and asked stays untouched
    // otherwise.
    if (facts.serialKnown() || facts.serialNotSet)
        return facts.boardVersion();
    *asked = Send(QStringLiteral("C:22"));
    return m_session.facts().boardVersion();
}

void FactoryTests::RunAdc()
{
    Start(CmdTstADC);
    const CommandResult reply = Send(QStringLiteral("C:03"));
    // Passes only on an answered reply whose text begins "0021"; a failure shows the whole reply.
    reply.ok() && reply.text.startsWith(QLatin1String("0021")) ? Pass(CmdTstADC, reply.text) : Fail(CmdTstADC, reply.Shown());
}

void FactoryTests::RunCam()
{
    Start(CmdTstCAM);
    const CommandResult reply = Send(QStringLiteral("C:01"));
    // Either of the two prefixes passes.
    if (reply.ok() && (reply.text.startsWith(QLatin1String("0090")) || reply.text.startsWith(QLatin1String("0080"))))
        Pass(CmdTstCAM, reply.text);
    else
        Fail(CmdTstCAM, reply.Shown());
}

void FactoryTests::RunStore()
{
    Start(CmdTstStore);
    const CommandResult reply = Send(QStringLiteral("C:02"));
    // The caption keeps the last recognised size until another is recognised.
    if (reply.ok() && reply.text.startsWith(QLatin1String("00EC0075"))) {
        CmdTstStore.SetCaption(Txt(1014));
        Pass(CmdTstStore, reply.text);
    } else if (reply.ok() && reply.text.startsWith(QLatin1String("00EC0076"))) {
        CmdTstStore.SetCaption(Txt(1015));
        Pass(CmdTstStore, reply.text);
    } else {
        Fail(CmdTstStore, reply.Shown());
    }
}

// An empty version with a serial number set fails, showing the C:22 reply when one was asked;
// RunRom never clears asked itself.
void FactoryTests::RunRom()
{
    CommandResult asked;
    const QString board = BoardVersion(&asked);
    if (board.isEmpty()) {
        // A new unit has no serial number, so no board version: the test
        // does not apply yet, and must not fail a healthy unit.
        if (m_session.facts().serialNotSet) {
            NotApplicable(CmdTstROM, Txt(336));
            return;
        }
        Start(CmdTstROM);
        Fail(CmdTstROM, asked.Shown());
        return;
    }
    // Boards from 36 on carry a flash that does not answer "C:00".
    if (board >= QLatin1String("36")) {
        CmdTstROM.SetDetail(QString());
        CmdTstROM.SetColour(TestColours::NotApplicable());
        return;
    }
    Start(CmdTstROM);
    const CommandResult reply = Send(QStringLiteral("C:00"));
    reply.ok() && reply.text.startsWith(QLatin1String("001F0026")) ? Pass(CmdTstROM, reply.text) : Fail(CmdTstROM, reply.Shown());
}

void FactoryTests::RunRtc()
{
    Start(CmdTstRTC);
    // The unit's clock is read before and after it is set, for the log.
    auto readClock = [this] {
        // QuietCommand is used for the reads around the set, which serve the log, while the set
        // itself goes through Send.
        const CommandResult read = m_session.QuietCommand(QStringLiteral("C:25"));
        return read.ok() ? read.text : QStringLiteral("(not read: %1)").arg(AuditLog::Confirmation(read));
    };
    const QString before = readClock();
    const QDateTime now = clock();
    const CommandResult reply = Send(ClockCommand(now));
    // Any answered reply to the clock command passes; its text is not checked.
    reply.ok() ? Pass(CmdTstRTC, reply.text) : Fail(CmdTstRTC, reply.Shown());
    // The test sets the unit's clock to the workstation's.
    if (m_session.Audit) {
        const QString after = readClock();
        m_session.Audit->Record(QString::fromLatin1(AuditLog::ClockSynchronised), QString(), QString(),
                                QStringLiteral("RTC test: unit clock before %1, set to workstation time %2; %3; "
                                               "unit clock after %4")
                                    .arg(before, AuditLog::TimeText(now), AuditLog::Confirmation(reply), after));
    }
}

void FactoryTests::RunPsu()
{
    RunSupply(false);
}

void FactoryTests::RunBat()
{
    RunSupply(true);
}

void FactoryTests::RunSupply(bool battery)
{
    // Board 24 has no voltage measurement.
    if (m_session.facts().boardVersion() == QLatin1String("24"))
        return;
    TestIndicator &button = battery ? CmdTstBAT : CmdTstPSU;
    Start(button);
    const CommandResult answer = Send(QStringLiteral("C:05"));
    const QString reply = answer.text;
    // A failed read blanks both voltage boxes, whichever supply was tested.
    if (!answer.ok()) {
        Fail(button, answer.Shown());
        txtCamVolts.setText(QStringLiteral("--.--"));
        txtBatVolts.setText(QStringLiteral("--.--"));
        return;
    }
    const VoltageReading volts = VoltageReading::FromReply(reply);
    txtCamVolts.setText(volts.CameraText());
    txtBatVolts.setText(volts.BatteryText());
    // Both voltages are shown, but only the tested supply decides the colour; a reading out of
    // range leaves the debug box empty.
    const bool inRange = battery ? volts.BatteryInRange() : volts.CameraInRange();
    button.SetDetail(reply);
    button.SetColour(inRange ? TestColours::Pass() : TestColours::Fail());
}

void FactoryTests::RunNotAvailable(TestIndicator &button)
{
    button.SetDetail(QString());
    button.SetColour(TestColours::NotApplicable());
}

void FactoryTests::StopAll()
{
    if (!m_runningAll)
        return;
    // Only sets the flag and ends the current wait: the step that is running finishes, and the
    // loop in RunAll counts every later step as not run.
    m_stopAll = true;
    m_session.StopWaiting(0);
}

void FactoryTests::RunAll()
{
    for (TestIndicator *button : TestButtons())
        button->SetColour(TestColours::Busy());
    const std::function<void()> steps[] = {
        [this] { RunAdc(); },          [this] { RunRtc(); },   [this] { RunSupply(false); },
        [this] { RunSupply(true); },   [this] { RunRom(); },   [this] { RunNotAvailable(CmdTstRam); },
        [this] { RunStore(); },        [this] { RunCam(); },
    };
    m_stopAll = false;
    m_runningAll = true;
    int notRun = 0;
    // For example, stopping during RunSupply(false), the third step, lets it end and counts the
    // remaining five steps, so notRun is 5.
    for (const auto &step : steps) {
        if (m_stopAll)
            ++notRun;
        else
            step();
    }
    m_runningAll = false;
    // Each test empties the debug box at its start: afterwards it lists the
    // reason of every test that failed or did not apply, not only the last.
    QStringList reasons;
    // Failed tests are always listed, but a not-applicable one only with a detail, which leaves
    // out the board-36 ROM case and Ram.
    for (TestIndicator *button : TestAllButtons()) {
        if (button->verdict() == TestIndicator::Failed)
            reasons << QStringLiteral("%1: %2").arg(button->caption(), button->detail());
        else if (button->verdict() == TestIndicator::NotApplicable && !button->detail().isEmpty())
            reasons << QStringLiteral("%1: N/A, %2").arg(button->caption(), button->detail());
    }
    if (m_stopAll)
        reasons << Txt(706).arg(notRun);
    TxtDEBUG.setText(reasons.join(QLatin1Char('\n')));
}

void FactoryTests::RunLed()
{
    Start(CmdTstLED);
    CommandResult reply = Send(QStringLiteral("C:042"));
    // A timeout still goes on to ask the operator; any other missing answer fails both lights and
    // the test.
    if (!reply.answered() && reply.status != CommandResult::Status::TimedOut) {
        LEDGreen.SetColour(TestColours::Fail());
        LEDRed.SetColour(TestColours::Fail());
        Fail(CmdTstLED, reply.Shown());
        return;
    }
    // The verdict rests on the operator's two answers; the last reply only supplies the shown
    // text.
    const bool greenSeen = m_prompt.YesNo(Txt(199));
    LEDGreen.SetColour(greenSeen ? TestColours::LedGreenOn() : TestColours::Fail());
    Send(QStringLiteral("C:041"));
    const bool redSeen = m_prompt.YesNo(Txt(200));
    LEDRed.SetColour(redSeen ? TestColours::LedRedOn() : TestColours::Fail());
    reply = Send(QStringLiteral("C:040"));
    if (greenSeen && redSeen)
        Pass(CmdTstLED, reply.text);
    else
        Fail(CmdTstLED, reply.Shown());
    // Sent whatever the verdict, and its result is ignored.
    Send(QStringLiteral("C:043"));
}

void FactoryTests::RunTrig()
{
    // An input reads active unless the unit refuses the read.
    struct Input
    {
        const char *command;
        TestIndicator &box;
        // Starts true, and red makes it false for the rest of the test; nothing sets it back.
        bool verdict = true;
    };
    Input door{"C:043", TrigDoor};
    Input emergency{"C:044", TrigDriver};
    Input meter{"C:045", TrigMeter};
    CommandResult reply;
    auto read = [&](Input &input) {
        reply = Send(QLatin1String(input.command));
        return reply.ok();
    };
    // At a terminal the operator presses the button after the prompt: the
    // input is read until it is active or the time is up.
    auto readPressed = [&](Input &input) {
        // With no wait configured, the input is read once. Otherwise it is read about every 50 ms
        // until active, giving up when the unit stops answering or the wait runs out.
        if (TriggerWaitMs <= 0)
            return read(input);
        QElapsedTimer waited;
        waited.start();
        while (!read(input)) {
            if (!reply.answered() || waited.elapsed() >= TriggerWaitMs)
                return false;
            EventWait::Pause(50);
        }
        return true;
    };
    auto red = [](Input &input) {
        input.verdict = false;
        input.box.SetColour(TestColours::Fail());
    };
    // The pressed input must read active, the two others idle.
    auto pressed = [&](Input &input, Input &other1, Input &other2) {
        // An input already marked red, say because it read active while the door was pressed,
        // stays red even when it now reads active.
        if (!readPressed(input))
            red(input);
        else if (input.verdict)
            input.box.SetColour(TestColours::Pass());
        for (Input *other : {&other1, &other2})
            if (read(*other))
                red(*other);
    };

    Start(CmdTstTrig);
    for (Input *input : {&door, &emergency, &meter})
        input->box.SetColour(TestColours::Busy());

    m_prompt.Message(Txt(201));
    const bool doorActive = readPressed(door);
    // The door read doubles as a check that the unit answers at all: any failure other than a
    // timeout fails all three inputs and the test.
    if (!reply.answered() && reply.status != CommandResult::Status::TimedOut) {
        for (Input *input : {&door, &emergency, &meter})
            input->box.SetColour(TestColours::Fail());
        Fail(CmdTstTrig, reply.Shown());
        return;
    }
    if (doorActive)
        door.box.SetColour(TestColours::Pass());
    else
        red(door);
    for (Input *other : {&emergency, &meter})
        if (read(*other))
            red(*other);

    m_prompt.Message(Txt(202));
    pressed(emergency, meter, door);
    m_prompt.Message(Txt(203));
    pressed(meter, emergency, door);

    // reply here holds the last read, the door read during the meter phase, so that is the text
    // shown.
    if (door.verdict && emergency.verdict && meter.verdict)
        Pass(CmdTstTrig, reply.text);
    else
        Fail(CmdTstTrig, reply.Shown());
}
