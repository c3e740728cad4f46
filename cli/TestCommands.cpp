#include "cli/CliContext.h"
#include "cli/TerminalPrompt.h"

#include "config/ConfigCore.h"
#include "device/CommitWhole.h"
#include "device/ReplyText.h"
#include "device/UnitSession.h"
#include "firmware/FirmwareUpdate.h"
#include "factory/CommissionBindings.h"
#include "factory/TestTabCore.h"
#include "resources/StringTable.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimer>

namespace {

struct TestName
{
    const char *name;
    TestIndicator FactoryTests::*button;
};

// The names the production line uses for the test buttons.
const TestName kTests[] = {
    {"ADC", &FactoryTests::CmdTstADC}, {"CAM", &FactoryTests::CmdTstCAM}, {"STORE", &FactoryTests::CmdTstStore},
    {"ROM", &FactoryTests::CmdTstROM}, {"RTC", &FactoryTests::CmdTstRTC}, {"PSU", &FactoryTests::CmdTstPSU},
    {"BAT", &FactoryTests::CmdTstBAT}, {"LED", &FactoryTests::CmdTstLED}, {"TRIG", &FactoryTests::CmdTstTrig},
    {"RAM", &FactoryTests::CmdTstRam}, {"LOOP", &FactoryTests::CmdTstLoop},
};

QString NameOf(FactoryTests &tests, TestIndicator *button)
{
    for (const TestName &t : kTests)
        if (&(tests.*t.button) == button)
            return QLatin1String(t.name);
    return button->objectName();
}

QString ResultWord(TestIndicator::Verdict verdict)
{
    switch (verdict) {
    case TestIndicator::Passed: return QStringLiteral("PASS");
    case TestIndicator::Failed: return QStringLiteral("FAIL");
    default: return QStringLiteral("N/A");
    }
}

// "--report FILE" and similar options with a value; false when the value is missing.
bool TakeOption(QStringList &args, const QString &name, QString *value, bool *bad)
{
    const int i = args.indexOf(name);
    if (i < 0)
        return false;
    if (i + 1 >= args.size() || args.at(i + 1).isEmpty()) {
        *bad = true;
        return false;
    }
    *value = args.at(i + 1);
    args.remove(i, 2);
    return true;
}

// The unit's serial number as a report carries it: the number, or null
// while it is unknown or the unit has none yet (its "FAIL :60" is no number).
QJsonValue SerialOf(CliContext &c)
{
    const UnitFacts &facts = c.session().facts();
    return facts.serial ? QJsonValue(*facts.serial) : QJsonValue();
}

// The report is written whole or not at all: a line's records never hold half a file.
bool WriteReport(CliContext &c, const QString &path, QJsonObject report)
{
    report.insert(QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODate));
    // The unit as the production line knows it: its model and serial number.
    const UnitMode mode = c.session().mode();
    const QString model = mode == UnitMode::Zk4500s ? QStringLiteral("ZK4500s")
        : mode == UnitMode::Qv3                     ? QStringLiteral("QV3")
        : mode == UnitMode::Zk4500sBoot             ? QStringLiteral("ZK4500s boot loader")
        : mode == UnitMode::Qv3Boot                 ? QStringLiteral("QV3 boot loader")
                                                    : QString();
    report.insert(QStringLiteral("unit"), QJsonObject{{QStringLiteral("model"), model},
                                                      {QStringLiteral("serial"), SerialOf(c)},
                                                      {QStringLiteral("serialNotSet"), c.session().facts().serialNotSet}});
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(report).toJson()) < 0 || !CommitWhole(file)) {
        c.err() << "vimbrola-cli: cannot write the report " << path << ": " << file.errorString() << Qt::endl;
        return false;
    }
    return true;
}

// The tests that need someone looking at the unit: LED (are the lamps on?)
// and TRIG (press each button).
bool NeedsOperator(FactoryTests &tests, TestIndicator *button)
{
    return button == &tests.CmdTstLED || button == &tests.CmdTstTrig;
}

// What a test button shows, as a line and as a report entry: the reply
// escaped as "send" shows it (no control byte reaches the terminal), and
// for the supply tests the volts, as the window shows them.
QJsonArray TestResults(QTextStream &out, FactoryTests &tests, const QList<TestIndicator *> &buttons, bool *failed)
{
    QJsonArray results;
    for (TestIndicator *button : buttons) {
        const QString name = NameOf(tests, button);
        const QString word = ResultWord(button->verdict());
        const QString reply = ReplyText::Visible(button->detail());
        *failed = *failed || button->verdict() == TestIndicator::Failed;
        const bool supply = button == &tests.CmdTstPSU || button == &tests.CmdTstBAT;
        const QString volts = supply ? (button == &tests.CmdTstPSU ? tests.txtCamVolts.text() : tests.txtBatVolts.text())
                                     : QString();
        out << name << ' ' << word;
        if (supply && !volts.isEmpty() && !volts.startsWith(QLatin1Char('-')))
            out << ' ' << volts << " V";
        else if (button->verdict() == TestIndicator::Failed
                 || (button->verdict() == TestIndicator::NotApplicable && !reply.isEmpty()))
            out << ' ' << reply;
        out << '\n';
        QJsonObject entry{{QStringLiteral("name"), name}, {QStringLiteral("result"), word},
                          {QStringLiteral("reply"), reply}, {QStringLiteral("caption"), button->caption()}};
        if (supply)
            entry.insert(QStringLiteral("volts"), volts);
        results.append(entry);
    }
    return results;
}

// How long the operator has to press each trigger button after being asked.
constexpr int TriggerWaitMs = 8000;

// The operator at a terminal during TRIG: there is no OK to click, so each
// request names the input to trigger and counts the seconds down while the
// input is read. Everything else goes to the terminal prompt.
class TriggerPrompt : public Prompt
{
public:
    TriggerPrompt(Prompt &inner, QTextStream &out) : m_inner(inner), m_out(out)
    {
        m_tick.setInterval(1000);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { Tick(); });
    }
    ~TriggerPrompt() override { Stop(); }

    void Message(const QString &text) override
    {
        Stop();
        const int input = text == Txt(201) ? 695 : text == Txt(202) ? 696 : text == Txt(203) ? 697 : 0;
        if (!input) {
            m_inner.Message(text);
            return;
        }
        m_left = TriggerWaitMs / 1000;
        m_out << Txt(694).arg(Txt(input)).arg(m_left) << ' ' << m_left << Qt::flush;
        m_tick.start();
    }
    bool OkCancel(const QString &text) override { Stop(); return m_inner.OkCancel(text); }
    bool YesNo(const QString &text) override { Stop(); return m_inner.YesNo(text); }
    void Stop()
    {
        if (!m_tick.isActive())
            return;
        m_tick.stop();
        m_out << Qt::endl;
    }

private:
    void Tick()
    {
        if (--m_left <= 0) {
            Stop();
            return;
        }
        m_out << ' ' << m_left << Qt::flush;
    }

    Prompt &m_inner;
    QTextStream &m_out;
    QTimer m_tick;
    int m_left = 0;
};

int RunTests(CliContext &c, QStringList args)
{
    bool bad = false;
    QString reportPath;
    TakeOption(args, QStringLiteral("--report"), &reportPath, &bad);
    if (bad || args.size() > 1)
        return 2;
    const QString wanted = args.isEmpty() ? QStringLiteral("all") : args.first().toUpper();

    // Only an operator at a terminal answers the LED and TRIG tests; --yes
    // answers nothing for them.
    const bool operatorThere = TerminalPrompt::Interactive();
    QTextStream in(stdin);
    TerminalPrompt atTerminal(in, c.out());
    TriggerPrompt triggers(atTerminal, c.out());
    Prompt &prompt = operatorThere ? static_cast<Prompt &>(triggers) : static_cast<Prompt &>(c.prompt());
    TestTabCore core(c.session(), prompt);
    FactoryTests &tests = core.tests;
    tests.TriggerWaitMs = TriggerWaitMs;
    // The board version decides some tests: the unit is asked for it first.
    c.session().Command(QStringLiteral("C:22"));

    QList<TestIndicator *> ran;
    QList<TestIndicator *> leftOut;
    if (wanted == QLatin1String("ALL")) {
        tests.CmdTstALL_Click();
        ran = tests.TestAllButtons();
        for (TestIndicator *button : {&tests.CmdTstLED, &tests.CmdTstTrig}) {
            if (operatorThere) {
                tests.Run(button);
                ran << button;
            } else {
                leftOut << button;
            }
        }
    } else {
        for (const TestName &t : kTests)
            if (wanted == QLatin1String(t.name))
                ran << &(tests.*t.button);
        if (ran.isEmpty()) {
            c.err() << "vimbrola-cli: unknown test " << args.first() << "; one of ADC CAM STORE ROM RTC PSU BAT LED TRIG RAM LOOP all" << Qt::endl;
            return 2;
        }
        if (NeedsOperator(tests, ran.first()) && !operatorThere) {
            leftOut = ran;
            ran.clear();
        } else {
            tests.Run(ran.first());
        }
    }

    triggers.Stop();
    bool failed = false;
    QJsonArray results = TestResults(c.out(), tests, ran, &failed);
    if (!leftOut.isEmpty()) {
        QStringList names;
        for (TestIndicator *button : leftOut)
            names << NameOf(tests, button);
        if (wanted == QLatin1String("ALL")) {
            // Test ALL never needed them: it says what it left out and goes on;
            // the report lists them as not run.
            c.err() << "vimbrola-cli: " << names.join(QStringLiteral(" and "))
                    << " left out: they need an operator at a terminal" << Qt::endl;
            for (const QString &name : names)
                results.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("result"), QStringLiteral("NOT RUN")},
                                           {QStringLiteral("reply"), QStringLiteral("needs an operator at a terminal")}});
        } else {
            // Named alone, a test nobody could judge is no pass.
            c.out() << names.first() << " N/A (needs an operator)\n";
            failed = true;
            results.append(QJsonObject{{QStringLiteral("name"), names.first()}, {QStringLiteral("result"), QStringLiteral("N/A")},
                                       {QStringLiteral("reply"), QStringLiteral("needs an operator")}});
        }
    }
    c.out().flush();
    if (!reportPath.isEmpty()) {
        const QJsonObject report{{QStringLiteral("command"), QStringLiteral("test")},
                                 {QStringLiteral("serial"), SerialOf(c)},
                                 {QStringLiteral("tests"), results},
                                 {QStringLiteral("passed"), !failed}};
        if (!WriteReport(c, reportPath, report))
            return 1;
    }
    return failed ? 1 : 0;
}

// A file given on the command line must be one of the program folder's:
// the firmware list and the configuration list show only those.
QString NameInFolder(CliContext &c, const QString &given, QString *error)
{
    const QFileInfo info(QDir(c.folder()), given);
    if (!info.isFile()) {
        *error = QStringLiteral("%1 does not exist").arg(given);
        return QString();
    }
    if (QDir(info.absolutePath()).canonicalPath() != QDir(c.folder()).canonicalPath()) {
        *error = QStringLiteral("%1 is not in the program folder %2; copy it there first").arg(given, c.folder());
        return QString();
    }
    return info.fileName();
}

// The tests commissioning ran ("Test ALL" and the clock), each with its
// verdict, reply and volts; none when it stopped before them.
QJsonArray CommissionTests(TestTabCore &core)
{
    QList<TestIndicator *> ran;
    for (TestIndicator *button : core.tests.TestAllButtons())
        if (button->verdict() != TestIndicator::NotRun)
            ran << button;
    // The steps were printed already: only the report takes the tests.
    QString unused;
    QTextStream quiet(&unused);
    bool failed = false;
    return TestResults(quiet, core.tests, ran, &failed);
}

int Commission(CliContext &c, QStringList args)
{
    bool bad = false;
    QString serialNumber, firmware, config, reportPath;
    TakeOption(args, QStringLiteral("--serial"), &serialNumber, &bad);
    TakeOption(args, QStringLiteral("--firmware"), &firmware, &bad);
    TakeOption(args, QStringLiteral("--config"), &config, &bad);
    TakeOption(args, QStringLiteral("--report"), &reportPath, &bad);
    if (bad || !args.isEmpty() || serialNumber.isEmpty() || firmware.isEmpty() || config.isEmpty())
        return 2;
    // Refused before the first step: the reason goes to standard error and,
    // asked for, into the report, so the line's records say why a unit was
    // not commissioned.
    auto refuse = [&](const QString &why, int code) {
        c.err() << "vimbrola-cli: " << why << Qt::endl;
        if (!reportPath.isEmpty()) {
            const QJsonObject report{{QStringLiteral("command"), QStringLiteral("commission")},
                                     {QStringLiteral("serialEntry"), serialNumber},
                                     {QStringLiteral("serial"), QJsonValue()},
                                     {QStringLiteral("serialGiven"), false},
                                     {QStringLiteral("firmware"), firmware},
                                     {QStringLiteral("config"), config},
                                     {QStringLiteral("steps"), QJsonArray()},
                                     {QStringLiteral("tests"), QJsonArray()},
                                     {QStringLiteral("verdict"), Txt(680).arg(why.endsWith(QLatin1Char('.')) ? why : why + QLatin1Char('.'))},
                                     {QStringLiteral("passed"), false}};
            if (!WriteReport(c, reportPath, report))
                return 1;
        }
        return code;
    };
    if (!SerialProgrammer::IsValidSerial(serialNumber))
        return refuse(SerialProgrammer::InvalidSerialMessage(serialNumber), 2);
    QString error;
    const QString firmwareName = NameInFolder(c, firmware, &error);
    const QString configName = error.isEmpty() ? NameInFolder(c, config, &error) : QString();
    if (!error.isEmpty())
        return refuse(error, 1);
    if (!configName.endsWith(QLatin1String(".ZK4")))
        return refuse(QStringLiteral("%1 is not a configuration file (*.ZK4)").arg(config), 1);

    TestTabCore core(c.session(), c.prompt());
    core.serial.TxtSerialEntry.setText(serialNumber);
    FirmwareUpdate update(c.session());
    update.catalogue().FillFirmwareList();
    if (!update.catalogue().Select(firmwareName))
        return refuse(QStringLiteral("%1 is not offered for this unit").arg(firmwareName), 1);
    BindFirmwareStep(core.steps, update);
    ConfigCore configuration(c.session(), c.prompt(), c.folder());
    // As at the window's activation: the unit's configuration and firmware
    // version are read first; the version decides how the file is read.
    configuration.exchange().ReadUnitConfig();
    if (!configuration.fileList().SelectName(configName))
        return refuse(QStringLiteral("%1 is not in the configuration list").arg(configName), 1);
    BindConfigSteps(core.steps, configuration);
    BindPictureCheck(core.steps, c.session());

    // A unit that is not new (a serial number, pictures) is commissioned
    // only with --yes; without it nothing is done to the unit.
    QString verdict;
    QObject::connect(&core.commissioning, &Commissioning::Finished, &core,
                     [&verdict](bool, const QString &text) { verdict = text; });
    const QList<Commissioning::StepResult> results = core.commissioning.CmdCommision_Click();
    QJsonArray steps;
    for (const Commissioning::StepResult &r : results) {
        const QString word = r.outcome.ok ? QStringLiteral("PASS") : QStringLiteral("FAIL");
        c.out() << r.name << ' ' << word;
        if (!r.outcome.detail.isEmpty())
            c.out() << ' ' << r.outcome.detail;
        c.out() << '\n';
        steps.append(QJsonObject{{QStringLiteral("name"), r.name}, {QStringLiteral("result"), word},
                                 {QStringLiteral("detail"), r.outcome.detail}});
    }
    const SerialProgrammer::Outcome &given = core.steps.lastSerial();
    // Not started (a unit that is not new, without --yes): nothing was done,
    // and the reason follows on standard error.
    if (!results.isEmpty()) {
        QString serial = given.serial;
        QString how = given.result == SerialProgrammer::Programmed ? QStringLiteral("given")
                    : given.result == SerialProgrammer::AlreadySet ? QStringLiteral("kept")
                                                                   : QStringLiteral("none");
        if (serial.isEmpty() && c.session().facts().serialKnown()) {
            // The serial step did not get to it: the unit keeps what it has.
            serial = c.session().facts().serialText();
            how = QStringLiteral("kept");
        }
        c.out() << "serial-number " << (serial.isEmpty() ? QStringLiteral("-") : serial) << ' ' << how << Qt::endl;
    }
    const bool passed = Commissioning::AllPassed(results);
    if (!passed && !verdict.isEmpty())
        c.err() << "vimbrola-cli: " << verdict << Qt::endl;
    if (!reportPath.isEmpty()) {
        const QJsonObject report{{QStringLiteral("command"), QStringLiteral("commission")},
                                 {QStringLiteral("serialEntry"), serialNumber},
                                 {QStringLiteral("serial"), given.serial},
                                 {QStringLiteral("serialGiven"), given.result == SerialProgrammer::Programmed},
                                 {QStringLiteral("firmware"), firmwareName},
                                 {QStringLiteral("config"), configName},
                                 {QStringLiteral("steps"), steps},
                                 {QStringLiteral("verdict"), verdict},
                                 {QStringLiteral("tests"), CommissionTests(core)},
                                 {QStringLiteral("passed"), passed}};
        if (!WriteReport(c, reportPath, report))
            return 1;
    }
    return passed ? 0 : 1;
}

}

const QList<CliCommand> &TestCliCommands()
{
    static const QList<CliCommand> commands = {
        CliCommand{"test", "test [NAME|all] [--report FILE]  run factory tests (ADC CAM STORE ROM RTC PSU BAT LED TRIG RAM LOOP)", RunTests}
            .Option("report", "FILE")
            .Args(0, 1)
            .Needs(CliUnit::Firmware),
        CliCommand{"commission", "commission --serial N --firmware FILE --config FILE.ZK4 [--report FILE]  commission a new unit", Commission}
            .Option("serial", "N")
            .Option("firmware", "FILE")
            .Option("config", "FILE.ZK4")
            .Option("report", "FILE")
            .Needs(CliUnit::Firmware),
    };
    return commands;
}
