/*
 * Tests the commissioning sequence, serial numbering, the engineering command line and deleting
 * the settings store. Some tests run Commissioning against RecordingSteps, which only logs step
 * names and fails the ones named in a set. The others use a FactoryBench whose simulated unit is
 * shaped by --sim options; there BindStandIns replaces the firmware, configuration and erase steps
 * with lambdas that succeed and log into the caller's list, and leaves the other steps as the
 * bench bound them. Checks read the step results, the StepFinished and Finished signals, the
 * bench's record of messages said and answers given, and the commands the unit received.
 */
#include "config/ConfigCore.h"
#include "device/sim/SimIdentity.h"
#include "factory/CommissionBindings.h"
#include "resources/SettingsStore.h"
#include "factory/SettingsDelete.h"
#include "tests/factory/FactoryBench.h"

#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

// Steps that only record their calls; some can be told to fail.
class RecordingSteps : public CommissionSteps
{
public:
    // Step names in the order Commissioning called them.
    QStringList calls;
    // Names that Step reports as failed; left empty, every step passes.
    QSet<QString> failing;

    // Logs the name, then returns ok unless the name is in failing; the detail is the name itself.
    StepOutcome Step(const QString &name)
    {
        calls << name;
        return {!failing.contains(name), name};
    }
    StepOutcome SetClock() override { return Step("clock"); }
    StepOutcome ProgramSerial() override { return Step("serial"); }
    StepOutcome LoadFirmware() override { return Step("firmware"); }
    StepOutcome ReadConfigFile() override { return Step("config-read"); }
    StepOutcome WriteConfig() override { return Step("config-write"); }
    StepOutcome TestAll() override { return Step("test-all"); }
    StepOutcome CommissionFormat() override { return Step("format"); }
};

// Binds the firmware, configuration and erase steps to stand-ins that
// succeed and record that they were called.
void BindStandIns(UnitCommissionSteps &steps, QStringList *calls)
{
    // Each lambda keeps a pointer to the caller's list, so that list must stay alive for as long
    // as the steps can still be run.
    steps.loadFirmware = [calls] { *calls << "firmware"; return StepOutcome{true, "ZK4500_0220.bin"}; };
    steps.readConfigFile = [calls] { *calls << "config-read"; return StepOutcome{true, "taxi.ZK4"}; };
    steps.writeConfig = [calls] { *calls << "config-write"; return StepOutcome{true, QString()}; };
    steps.commissionFormat = [calls] { *calls << "format"; return StepOutcome{true, QString()}; };
}

}

class TestCommissioning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A failed step ends the run: no later step runs, and the verdict
    // names the step. A run that passes every step says so.
    void failedStepEndsTheRun_data()
    {
        // ran is the failing step's place in StepNames counted from 1, so the run stops after that
        // many calls: 4 for config-read, and all 7 when nothing fails.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("ran");
        QTest::newRow("clock") << "clock" << 1;
        QTest::newRow("serial") << "serial" << 2;
        QTest::newRow("config-read: nothing is written") << "config-read" << 4;
        QTest::newRow("test-all: nothing erased") << "test-all" << 6;
        QTest::newRow("none") << "" << 7;
    }
    void failedStepEndsTheRun()
    {
        QFETCH(QString, failing);
        QFETCH(int, ran);
        RecordingSteps steps;
        if (!failing.isEmpty())
            steps.failing = {failing};
        ScriptedPrompt prompt;
        Commissioning c(steps, prompt);
        QSignalSpy finished(&c, &Commissioning::StepFinished);
        QSignalSpy verdict(&c, &Commissioning::Finished);
        const auto results = c.CmdCommision_Click();
        // The calls must be the first ran names of StepNames, which shows the steps run in that
        // order and none runs after a failure.
        QCOMPARE(steps.calls, Commissioning::StepNames().mid(0, ran));
        QCOMPARE(finished.count(), ran);
        QCOMPARE(results.size(), ran);
        QCOMPARE(Commissioning::AllPassed(results), failing.isEmpty());
        QCOMPARE(verdict.count(), 1);
        QCOMPARE(verdict.first().at(0).toBool(), failing.isEmpty());
        if (!failing.isEmpty())
            QVERIFY(verdict.first().at(1).toString().contains(QStringLiteral("step %1 (%2)").arg(ran).arg(failing)));
        // No row puts a message to the prompt, whether a step fails or not.
        QVERIFY(prompt.messages.isEmpty());
    }

    // A unit that has a serial number or holds pictures is commissioned
    // only after one question, before the first step.
    void unitThatIsNotNewAsksFirst_data()
    {
        // The bench's default unit has serial 35012345 and 24 pictures, as the row messages show;
        // --sim-pictures 0 and --sim-new-unit each take away one reason to ask.
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("said");
        QTest::newRow("serial number, No") << QStringList{"--sim-pictures", "0"} << false << "already has serial number 35012345";
        QTest::newRow("pictures, No") << QStringList{"--sim-new-unit", "--sim-pictures", "3"} << false << "holds 3 pictures";
        QTest::newRow("both, Yes") << QStringList{} << true << "and holds 24 pictures";
    }
    void unitThatIsNotNewAsksFirst()
    {
        QFETCH(QStringList, sim);
        QFETCH(bool, answer);
        QFETCH(QString, said);
        FactoryBench b(sim);
        QStringList calls;
        BindStandIns(b.core.steps, &calls);
        BindPictureCheck(b.core.steps, *b.harness.session);
        // One answer is queued; even when both reasons apply, the run asks only once.
        b.bench.answers = {answer};
        const auto results = b.core.commissioning.CmdCommision_Click();
        QCOMPARE(b.bench.said.size(), 1);
        QVERIFY2(b.bench.said.first().contains(said), qPrintable(b.bench.said.first()));
        if (!answer) {
            QVERIFY(results.isEmpty());
            QVERIFY(calls.isEmpty());
            // Only asked: nothing set, given or erased.
            for (const QString &c : b.Sent())
                QVERIFY2(c == "C:22" || c == "C:5500", qPrintable(c));
        } else {
            QVERIFY(Commissioning::AllPassed(results));
        }
    }

    void twoNewUnitsGetConsecutiveNumbers()
    {
        FactoryBench b({"--sim-new-unit"});
        QStringList calls;
        BindStandIns(b.core.steps, &calls);
        // A fresh bench offers 31000000 as the first number.
        QCOMPARE(b.core.serial.TxtSerialEntry.text(), QString("31000000"));

        auto results = b.core.commissioning.CmdCommision_Click();
        QVERIFY(Commissioning::AllPassed(results));
        QCOMPARE(b.core.steps.serialNumber(), QString("31000000"));
        QCOMPARE(results.at(1).outcome.detail, QString("31000000"));
        QCOMPARE(calls, QStringList({"firmware", "config-read", "config-write", "format"}));
        // The programming command is C:23 followed by the eight digits.
        QVERIFY(b.Sent().contains("C:2331000000"));

        // The next unit on the bench, also without a serial number.
        b.harness.unit().Module<SimIdentity>()->serial.clear();
        b.harness.session->Command("C:22");
        results = b.core.commissioning.CmdCommision_Click();
        QVERIFY(Commissioning::AllPassed(results));
        QCOMPARE(b.core.steps.serialNumber(), QString("31000001"));
        QCOMPARE(b.harness.unit().Module<SimIdentity>()->serial, QString("31000001"));
        // Each programmed number moves the entry on by one: 31000000, then 31000001, which leaves
        // 31000002 for the next unit.
        QCOMPARE(b.core.serial.TxtSerialEntry.text(), QString("31000002"));
    }

    // Serial numbers keep their eight digits: leading zeros stay, and
    // 99999999 is the last one.
    void nextSerial_data()
    {
        // NextSerial keeps all eight digits and returns empty past 99999999, and also for a
        // seven-digit input such as 9999999.
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("next");
        QTest::newRow("leading zeros") << "00000009" << "00000010";
        QTest::newRow("ordinary") << "31000000" << "31000001";
        QTest::newRow("before the last") << "99999998" << "99999999";
        QTest::newRow("the last") << "99999999" << "";
        QTest::newRow("no serial number") << "9999999" << "";
    }
    void nextSerial()
    {
        QFETCH(QString, serial);
        QTEST(SerialProgrammer::NextSerial(serial), "next");
    }
    void theLastSerialNumberIsNotRepeated()
    {
        FactoryBench b({"--sim-new-unit"});
        b.core.serial.TxtSerialEntry.setText("99999999");
        QCOMPARE(b.core.serial.ProgramSerial().result, SerialProgrammer::Programmed);
        QCOMPARE(b.harness.unit().Module<SimIdentity>()->serial, QString("99999999"));
        // After the last number the entry is emptied and one message is said; it does not wrap
        // round.
        QVERIFY(b.core.serial.TxtSerialEntry.text().isEmpty());
        QCOMPARE(b.bench.said.size(), 1);
        // The next new unit is not given the same number again.
        b.harness.unit().Module<SimIdentity>()->serial.clear();
        b.harness.session->Command("C:22");
        // With the entry empty, the next new unit gets InvalidEntry and keeps an empty serial, so
        // 99999999 is not given twice.
        QCOMPARE(b.core.serial.ProgramSerial().result, SerialProgrammer::InvalidEntry);
        QVERIFY(b.harness.unit().Module<SimIdentity>()->serial.isEmpty());
    }
    void leadingZerosKept()
    {
        FactoryBench b({"--sim-new-unit"});
        b.core.serial.TxtSerialEntry.setText("00000009");
        QCOMPARE(b.core.serial.ProgramSerial().result, SerialProgrammer::Programmed);
        // 00000009 plus one keeps its width: 00000010.
        QCOMPARE(b.core.serial.TxtSerialEntry.text(), QString("00000010"));
    }

    void unitWithSerialKeepsIt()
    {
        FactoryBench b({"--sim-serial", "35012345"});
        const SerialProgrammer::Outcome o = b.core.serial.ProgramSerial();
        // AlreadySet still counts as ok(): the unit's own serial is reported and shown in the
        // debug box, the entry keeps 31000000, and only the C:22 read is sent.
        QCOMPARE(o.result, SerialProgrammer::AlreadySet);
        QVERIFY(o.ok());
        QCOMPARE(o.serial, QString("35012345"));
        QCOMPARE(b.tests().TxtDEBUG.text(), QString("35012345"));
        QCOMPARE(b.core.serial.TxtSerialEntry.text(), QString("31000000"));
        QCOMPARE(b.Sent(), QStringList{"C:22"});
    }

    void invalidEntrySendsNothing_data()
    {
        // Each entry breaks the eight-ASCII-digit rule; the full-width digits count as digits in
        // Unicode but are still refused.
        QTest::addColumn<QString>("entry");
        QTest::newRow("letter") << "3100A001";
        QTest::newRow("too short") << "3100";
        QTest::newRow("empty") << "";
        QTest::newRow("blank inside") << "31 00000";
        QTest::newRow("nine digits") << "100000000";
        QTest::newRow("other digits") << QString::fromUtf8("３１０００００１");
    }
    void invalidEntrySendsNothing()
    {
        QFETCH(QString, entry);
        FactoryBench b({"--sim-new-unit"});
        b.core.serial.TxtSerialEntry.setText(entry);
        const SerialProgrammer::Outcome o = b.core.serial.ProgramSerial();
        QCOMPARE(o.result, SerialProgrammer::InvalidEntry);
        QVERIFY(!o.ok());
        // Only the C:22 read goes out, the entry is left as typed, and the single message about 8
        // digits also fills the debug box.
        QCOMPARE(b.Sent(), QStringList{"C:22"});
        QCOMPARE(b.core.serial.TxtSerialEntry.text(), entry);
        QCOMPARE(b.bench.said.size(), 1);
        QVERIFY(b.bench.said.first().contains("8 digits"));
        QCOMPARE(b.tests().TxtDEBUG.text(), b.bench.said.first());
        QVERIFY(b.harness.unit().Module<SimIdentity>()->serial.isEmpty());
    }

    void unitThatDoesNotTakeTheNumber()
    {
        // With a garbage reply to the C:23 programming command the result is Refused, and the
        // debug box shows the reply FAIL :60.
        FactoryBench b({"--sim-new-unit", "--sim-fault", "garbage,C:23"});
        const SerialProgrammer::Outcome o = b.core.serial.ProgramSerial();
        QCOMPARE(o.result, SerialProgrammer::Refused);
        QCOMPARE(b.tests().TxtDEBUG.text(), QString("FAIL :60"));
        // The same number is offered to the next unit.
        QCOMPARE(b.core.serial.TxtSerialEntry.text(), QString("31000000"));
    }

    void noUnitFailsEveryUnitStep()
    {
        FactoryBench b({"--sim-absent"});
        QStringList calls;
        BindStandIns(b.core.steps, &calls);
        const auto results = b.core.commissioning.CmdCommision_Click();
        // The clock cannot be set: nothing after it is tried.
        QCOMPARE(results.size(), 1);
        QVERIFY(!results.at(0).outcome.ok);   // clock
        QVERIFY(calls.isEmpty());
        // The entry is not used up when the run fails at the clock.
        QCOMPARE(b.core.serial.TxtSerialEntry.text(), QString("31000000"));
    }

    void unboundStepsFail()
    {
        FactoryBench b;
        // The default unit already has a serial number, so the one question is answered Yes; clock
        // and serial pass, and the unbound firmware step fails and ends the run at three results.
        b.bench.answers = {true};
        const auto results = b.core.commissioning.CmdCommision_Click();
        QCOMPARE(results.size(), 3);
        QVERIFY(!results.at(2).outcome.ok);
        QCOMPARE(results.at(2).outcome.detail, QString("not available in this build"));
        QVERIFY(results.at(0).outcome.ok);
    }

    void testAllFailureNamesTheTest()
    {
        FactoryBench b({"--sim-bad-part", "cam"});
        const StepOutcome o = b.core.steps.TestAll();
        QVERIFY(!o.ok);
        // The failure detail names the failing test, here "CAM Test".
        QVERIFY2(o.detail.contains("CAM Test"), qPrintable(o.detail));
    }

    void configStepsTellWhatTheUnitHolds_data()
    {
        // written and erased are the expected ok values of WriteConfig and CommissionFormat: a
        // garbage reply to C:36 fails the write, and a single-blank erase reply fails the erase.
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("erased");
        QTest::newRow("unit takes all") << QStringList{} << true << true;
        QTest::newRow("texts not stored") << QStringList{"--sim-fault", "garbage,C:36"} << false << true;
        QTest::newRow("erase answers a blank") << QStringList{"--sim-erase-reply", " "} << true << false;
    }
    void configStepsTellWhatTheUnitHolds()
    {
        QFETCH(QStringList, sim);
        FactoryBench b(sim);
        QFile file(b.harness.folder() + "/fleet.ZK4");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Taxi Number and User String are padded with leftJustified(40), the same 40-character
        // layout as kGoodConfig.
        file.write("Config:11111 11111 11111 11111 1 1 1 0 11111 1111   \r\nTaxi Number:" + QByteArray("CAB 7").leftJustified(40)
                   + "\r\nUser String:" + QByteArray("Depot").leftJustified(40) + "\r\nBaudRate:2\r\n");
        file.close();
        // The config steps are bound to this ConfigCore, so the file selected below is the one
        // ReadConfigFile reads.
        ConfigCore config(*b.harness.session, b.bench, b.harness.folder());
        BindConfigSteps(b.core.steps, config);
        QVERIFY(!b.core.steps.ReadConfigFile().ok);   // nothing selected yet
        QVERIFY(config.fileList().SelectName("fleet.ZK4"));
        const StepOutcome read = b.core.steps.ReadConfigFile();
        QVERIFY(read.ok);
        // A successful read reports the selected file's name.
        QCOMPARE(read.detail, QString("fleet.ZK4"));
        QTEST(b.core.steps.WriteConfig().ok, "written");
        QTEST(b.core.steps.CommissionFormat().ok, "erased");
    }

    void commandLine_data()
    {
        // Only an upper-case "C:" line is sent, and only the exact phrases Rig Setup Go and Rig
        // Setup End switch test mode; a change of case or an extra leading, trailing or doubled
        // blank makes the line Ignored.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("C:40") << "C:40" << QStringList{} << int(CommandLine::Sent) << QStringList{"C:40"};
        QTest::newRow("c:40") << "c:40" << QStringList{} << int(CommandLine::Ignored) << QStringList{};
        QTest::newRow("plain text") << "hello" << QStringList{} << int(CommandLine::Ignored) << QStringList{};
        QTest::newRow("Rig Setup Go") << "Rig Setup Go" << QStringList{} << int(CommandLine::TestModeOn) << QStringList{};
        QTest::newRow("Rig Setup End") << "Rig Setup End" << QStringList{} << int(CommandLine::TestModeOff) << QStringList{};
        QTest::newRow("lower case phrase") << "rig setup go" << QStringList{} << int(CommandLine::Ignored) << QStringList{};
        QTest::newRow("trailing blank") << "Rig Setup Go " << QStringList{} << int(CommandLine::Ignored) << QStringList{};
        QTest::newRow("leading blank") << " Rig Setup End" << QStringList{} << int(CommandLine::Ignored) << QStringList{};
        QTest::newRow("two blanks") << "Rig  Setup Go" << QStringList{} << int(CommandLine::Ignored) << QStringList{};
        // With endpoints 06, or with no unit probed, even a valid command is not sent and the
        // result is WrongEndpoints.
        QTest::newRow("boot loader") << "C:40" << QStringList{"--sim-endpoints", "06"} << int(CommandLine::WrongEndpoints)
                                     << QStringList{};
        QTest::newRow("nothing probed") << "C:40" << QStringList{"--sim-absent"} << int(CommandLine::WrongEndpoints)
                                        << QStringList{};
        // One byte a character: what the unit's set lacks is refused, not sent as "?".
        QTest::newRow("euro sign") << QString::fromUtf8("C:36Taxi \u20AC") << QStringList{} << int(CommandLine::Unsendable)
                                   << QStringList{};
        QTest::newRow("control character") << "C:36A\tB" << QStringList{} << int(CommandLine::Unsendable) << QStringList{};
        // é is in the unit's character set and is sent as typed.
        QTest::newRow("e acute is the unit's") << QString::fromUtf8("C:36Caf\u00E9") << QStringList{}
                                               << int(CommandLine::Sent) << QStringList{QString::fromUtf8("C:36Caf\u00E9")};
    }
    void commandLine()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, sim);
        FactoryBench b(sim);
        QSignalSpy mode(&b.core.commandLine, &CommandLine::SetTestModeRequested);
        // The line starts out holding C:40.
        QCOMPARE(b.core.commandLine.CmdCommandLine.text(), QString("C:40"));
        b.core.commandLine.CmdCommandLine.setText(text);
        const int result = b.core.commandLine.Enter();
        QTEST(result, "result");
        QTEST(b.Sent(), "sent");
        // Only the two test-mode results emit SetTestModeRequested, exactly once, with true for
        // On.
        if (result == CommandLine::TestModeOn || result == CommandLine::TestModeOff) {
            QCOMPARE(mode.count(), 1);
            QCOMPARE(mode.first().first().toBool(), result == CommandLine::TestModeOn);
        } else {
            QCOMPARE(mode.count(), 0);
        }
        if (result == CommandLine::WrongEndpoints)
            QCOMPARE(b.bench.said, QStringList{"Wrong Enpoints setup"});
        else if (result == CommandLine::Unsendable)
            QVERIFY2(b.bench.said.size() == 1 && b.bench.said.first().contains("cannot take"), qPrintable(b.bench.said.join('|')));
        else
            QVERIFY(b.bench.said.isEmpty());
    }

    void commandLineGivesTheReply()
    {
        FactoryBench b({"--sim-serial", "35000042"});
        b.core.commandLine.CmdCommandLine.setText("C:22");
        QString reply;
        // Given a reply pointer, Enter hands back the unit's answer: C:22 returns the serial set
        // by --sim-serial.
        QCOMPARE(b.core.commandLine.Enter(&reply), CommandLine::Sent);
        QCOMPARE(reply, QString("35000042"));
    }

    void settingDeleteRemovesTheWholeStore()
    {
        {
            // The inner block ends the settings object's life, after sync, before
            // DeleteAllSettings runs.
            auto s = OpenSettings();
            s->setValue("Parameters/Language", "101");
            s->setValue("UnitCurCfgFile", "taxi.ZK4");
            s->setValue("Usb/Ids", "1234:5678");
            s->sync();
        }
        DeleteAllSettings();
        // A newly opened store has no keys left in any group.
        QVERIFY(OpenSettings()->allKeys().isEmpty());
    }
};

QTEST_MAIN(TestCommissioning)
#include "tst_commissioning.moc"
