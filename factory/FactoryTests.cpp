#include "factory/FactoryTests.h"

#include "device/AuditLog.h"
#include "device/UnitSession.h"
#include "device/Prompt.h"
#include "device/ReplyText.h"
#include "resources/StringTable.h"
#include "factory/UnitSerialFields.h"
#include "factory/VoltageReading.h"

#include <QRegularExpression>

namespace {

bool IsBoardVersion(const QString &text)
{
    static const QRegularExpression twoDigits(QStringLiteral("^[0-9]{2}$"));
    return twoDigits.match(text).hasMatch();
}

}

FactoryTests::FactoryTests(UnitSession &session, Prompt &prompt, UnitSerialFields &serial, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_prompt(prompt)
    , m_serial(serial)
{
}

QList<TestIndicator *> FactoryTests::TestButtons()
{
    return {&CmdTstADC, &CmdTstCAM, &CmdTstStore, &CmdTstROM, &CmdTstRTC, &CmdTstPSU,
            &CmdTstBAT, &CmdTstLED, &CmdTstTrig, &CmdTstRam, &CmdTstLoop};
}

QList<TestIndicator *> FactoryTests::TestAllButtons()
{
    return {&CmdTstADC, &CmdTstRTC, &CmdTstPSU, &CmdTstBAT, &CmdTstROM, &CmdTstRam, &CmdTstStore, &CmdTstCAM};
}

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

bool FactoryTests::Guard(void (FactoryTests::*test)())
{
    // One exchange with the unit at a time: a click during a running test is ignored.
    if (m_busy)
        return false;
    m_busy = true;
    Q_EMIT BusyChanged(true);
    (this->*test)();
    m_busy = false;
    Q_EMIT BusyChanged(false);
    return true;
}

void FactoryTests::CmdTstADC_Click() { Guard(&FactoryTests::RunAdc); }
void FactoryTests::CmdTstCAM_Click() { Guard(&FactoryTests::RunCam); }
void FactoryTests::CmdTstStore_Click() { Guard(&FactoryTests::RunStore); }
void FactoryTests::CmdTstROM_Click() { Guard(&FactoryTests::RunRom); }
void FactoryTests::CmdTstRTC_Click() { Guard(&FactoryTests::RunRtc); }
void FactoryTests::CmdTstLED_Click() { Guard(&FactoryTests::RunLed); }
void FactoryTests::CmdTstTrig_Click() { Guard(&FactoryTests::RunTrig); }
void FactoryTests::CmdTstALL_Click() { Guard(&FactoryTests::RunAll); }
void FactoryTests::CmdTstPSU_Click()
{
    Guard(&FactoryTests::RunPsu);
}
void FactoryTests::CmdTstBAT_Click()
{
    Guard(&FactoryTests::RunBat);
}
void FactoryTests::CmdTstRam_Click()
{
    RunNotAvailable(CmdTstRam);
}
void FactoryTests::CmdTstLoop_Click()
{
    RunNotAvailable(CmdTstLoop);
}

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

QString FactoryTests::Send(const QString &command)
{
    return m_session.Command(command).Shown();
}

void FactoryTests::Start(TestIndicator &button)
{
    TxtDEBUG.setText(QString());
    button.SetDetail(QString());
    button.SetColour(TestColours::Busy());
}

void FactoryTests::Fail(TestIndicator &button, const QString &reply)
{
    TxtDEBUG.setText(reply);
    button.SetDetail(reply);
    button.SetColour(TestColours::Fail());
}

void FactoryTests::Pass(TestIndicator &button, const QString &reply)
{
    button.SetDetail(reply);
    button.SetColour(TestColours::Pass());
}

void FactoryTests::RunAdc()
{
    Start(CmdTstADC);
    const QString reply = Send(QStringLiteral("C:03"));
    reply.startsWith(QLatin1String("0021")) ? Pass(CmdTstADC, reply) : Fail(CmdTstADC, reply);
}

void FactoryTests::RunCam()
{
    Start(CmdTstCAM);
    const QString reply = Send(QStringLiteral("C:01"));
    if (reply.startsWith(QLatin1String("0090")) || reply.startsWith(QLatin1String("0080")))
        Pass(CmdTstCAM, reply);
    else
        Fail(CmdTstCAM, reply);
}

void FactoryTests::RunStore()
{
    Start(CmdTstStore);
    const QString reply = Send(QStringLiteral("C:02"));
    // The caption keeps the last recognised size until another is recognised.
    if (reply.startsWith(QLatin1String("00EC0075"))) {
        CmdTstStore.SetCaption(QStringLiteral("STORE 32MB"));
        Pass(CmdTstStore, reply);
    } else if (reply.startsWith(QLatin1String("00EC0076"))) {
        CmdTstStore.SetCaption(QStringLiteral("STORE 64MB"));
        Pass(CmdTstStore, reply);
    } else {
        Fail(CmdTstStore, reply);
    }
}

void FactoryTests::RunRom()
{
    // A board version that is not two digits (nothing read yet, or a failed
    // read such as "No USB") is read again rather than judged.
    if (!IsBoardVersion(m_serial.TxtPCB_VER())) {
        const QString reply = Send(QStringLiteral("C:22"));
        m_serial.ShowSerial(reply);
        if (!IsBoardVersion(m_serial.TxtPCB_VER())) {
            Start(CmdTstROM);
            Fail(CmdTstROM, reply);
            return;
        }
    }
    // Boards from 36 on carry a flash that does not answer "C:00".
    if (m_serial.TxtPCB_VER() >= QLatin1String("36")) {
        CmdTstROM.SetDetail(QString());
        CmdTstROM.SetColour(TestColours::NotApplicable());
        return;
    }
    Start(CmdTstROM);
    const QString reply = Send(QStringLiteral("C:00"));
    reply.startsWith(QLatin1String("001F0026")) ? Pass(CmdTstROM, reply) : Fail(CmdTstROM, reply);
}

void FactoryTests::RunRtc()
{
    Start(CmdTstRTC);
    const QString before = m_session.Stamp().unitClock;
    const QDateTime now = clock();
    const QString reply = Send(ClockCommand(now));
    ReplyText::Failed(reply) ? Fail(CmdTstRTC, reply) : Pass(CmdTstRTC, reply);
    // The test sets the unit's clock to the workstation's.
    if (m_session.Audit)
        m_session.Audit->Record(QString::fromLatin1(AuditLog::ClockSynchronised), QString(), QString(),
                                QStringLiteral("RTC test: unit clock before %1, set to workstation time %2; %3")
                                    .arg(before.isEmpty() ? QStringLiteral("(not read)") : before,
                                         AuditLog::TimeText(now),
                                         ReplyText::Failed(reply)
                                             ? QStringLiteral("not confirmed: the unit answered \"%1\"").arg(ReplyText::Printable(reply))
                                             : QStringLiteral("confirmed by the unit")));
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
    if (m_serial.TxtPCB_VER() == QLatin1String("24"))
        return;
    TestIndicator &button = battery ? CmdTstBAT : CmdTstPSU;
    Start(button);
    const QString reply = Send(QStringLiteral("C:05"));
    if (ReplyText::Failed(reply)) {
        Fail(button, reply);
        txtCamVolts.setText(QStringLiteral("--.--"));
        txtBatVolts.setText(QStringLiteral("--.--"));
        return;
    }
    const VoltageReading volts = VoltageReading::FromReply(reply);
    txtCamVolts.setText(volts.CameraText());
    txtBatVolts.setText(volts.BatteryText());
    const bool inRange = battery ? volts.BatteryInRange() : volts.CameraInRange();
    button.SetDetail(reply);
    button.SetColour(inRange ? TestColours::Pass() : TestColours::Fail());
}

void FactoryTests::RunNotAvailable(TestIndicator &button)
{
    button.SetDetail(QString());
    button.SetColour(TestColours::NotApplicable());
}

void FactoryTests::RunAll()
{
    for (TestIndicator *button : TestButtons())
        button->SetColour(TestColours::Busy());
    RunAdc();
    RunRtc();
    RunSupply(false);
    RunSupply(true);
    RunRom();
    RunNotAvailable(CmdTstRam);
    RunStore();
    RunCam();
}

void FactoryTests::RunLed()
{
    Start(CmdTstLED);
    QString reply = Send(QStringLiteral("C:042"));
    if (reply == QLatin1String("No USB")) {
        LEDGreen.SetColour(TestColours::Fail());
        LEDRed.SetColour(TestColours::Fail());
        Fail(CmdTstLED, reply);
        return;
    }
    const bool greenSeen = m_prompt.YesNo(Txt(199));
    LEDGreen.SetColour(greenSeen ? TestColours::LedGreenOn() : TestColours::Fail());
    Send(QStringLiteral("C:041"));
    const bool redSeen = m_prompt.YesNo(Txt(200));
    LEDRed.SetColour(redSeen ? TestColours::LedRedOn() : TestColours::Fail());
    reply = Send(QStringLiteral("C:040"));
    if (greenSeen && redSeen)
        Pass(CmdTstLED, reply);
    else
        Fail(CmdTstLED, reply);
    Send(QStringLiteral("C:043"));
}

void FactoryTests::RunTrig()
{
    // An input reads active unless the unit refuses the read.
    struct Input
    {
        const char *command;
        TestIndicator &box;
        bool verdict = true;
    };
    Input door{"C:043", TrigDoor};
    Input emergency{"C:044", TrigDriver};
    Input meter{"C:045", TrigMeter};
    QString reply;
    auto read = [&](Input &input) {
        reply = Send(QLatin1String(input.command));
        return !reply.startsWith(QLatin1String("FAIL"));
    };
    auto red = [](Input &input) {
        input.verdict = false;
        input.box.SetColour(TestColours::Fail());
    };
    // The pressed input must read active, the two others idle.
    auto pressed = [&](Input &input, Input &other1, Input &other2) {
        if (!read(input))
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
    const bool doorActive = read(door);
    if (reply.startsWith(QLatin1String("No USB"))) {
        for (Input *input : {&door, &emergency, &meter})
            input->box.SetColour(TestColours::Fail());
        Fail(CmdTstTrig, reply);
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

    if (door.verdict && emergency.verdict && meter.verdict)
        Pass(CmdTstTrig, reply);
    else
        Fail(CmdTstTrig, reply);
}
