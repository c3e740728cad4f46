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
    QStringList calls;
    QSet<QString> failing;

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
    void stepsRunInOrderWhateverTheyGive()
    {
        RecordingSteps steps;
        steps.failing = {"serial", "config-read"};
        Commissioning c(steps);
        QSignalSpy finished(&c, &Commissioning::StepFinished);
        const auto results = c.CmdCommision_Click();
        QCOMPARE(steps.calls, Commissioning::StepNames());
        QCOMPARE(finished.count(), 7);
        QCOMPARE(results.size(), 7);
        QVERIFY(!results.at(1).outcome.ok);
        QVERIFY(results.at(2).outcome.ok);
        QVERIFY(!Commissioning::AllPassed(results));
        steps.failing.clear();
        QVERIFY(Commissioning::AllPassed(c.CmdCommision_Click()));
    }

    void twoNewUnitsGetConsecutiveNumbers()
    {
        FactoryBench b({"--sim-new-unit"});
        QStringList calls;
        BindStandIns(b.core.steps, &calls);
        QCOMPARE(b.core.serial.TxtSerialEntry.text(), QString("31000000"));

        auto results = b.core.commissioning.CmdCommision_Click();
        QVERIFY(Commissioning::AllPassed(results));
        QCOMPARE(b.core.steps.serialNumber(), QString("31000000"));
        QCOMPARE(results.at(1).outcome.detail, QString("31000000"));
        QCOMPARE(calls, QStringList({"firmware", "config-read", "config-write", "format"}));
        QVERIFY(b.Sent().contains("C:2331000000"));

        // The next unit on the bench, also without a serial number.
        b.harness.unit().Module<SimIdentity>()->serial.clear();
        b.serial.ShowSerial(QString());
        results = b.core.commissioning.CmdCommision_Click();
        QVERIFY(Commissioning::AllPassed(results));
        QCOMPARE(b.core.steps.serialNumber(), QString("31000001"));
        QCOMPARE(b.harness.unit().Module<SimIdentity>()->serial, QString("31000001"));
        QCOMPARE(b.core.serial.TxtSerialEntry.text(), QString("31000002"));
    }

    void unitWithSerialKeepsIt()
    {
        FactoryBench b({"--sim-serial", "35012345"});
        const SerialProgrammer::Outcome o = b.core.serial.ProgramSerial();
        QCOMPARE(o.result, SerialProgrammer::AlreadySet);
        QVERIFY(o.ok());
        QCOMPARE(o.serial, QString("35012345"));
        QCOMPARE(b.tests().TxtDEBUG.text(), QString("35012345"));
        QCOMPARE(b.core.serial.TxtSerialEntry.text(), QString("31000000"));
        QCOMPARE(b.Sent(), QStringList{"C:22"});
    }

    void invalidEntrySendsNothing_data()
    {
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
        QCOMPARE(b.Sent(), QStringList{"C:22"});
        QCOMPARE(b.core.serial.TxtSerialEntry.text(), entry);
        QCOMPARE(b.bench.said.size(), 1);
        QVERIFY(b.bench.said.first().contains("8 digits"));
        QCOMPARE(b.tests().TxtDEBUG.text(), b.bench.said.first());
        QVERIFY(b.harness.unit().Module<SimIdentity>()->serial.isEmpty());
    }

    void unitThatDoesNotTakeTheNumber()
    {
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
        QCOMPARE(results.size(), 7);
        QVERIFY(!results.at(0).outcome.ok);   // clock
        QVERIFY(!results.at(1).outcome.ok);   // serial
        QVERIFY(!results.at(5).outcome.ok);   // test-all
        QCOMPARE(calls.size(), 4);
        QCOMPARE(b.core.serial.TxtSerialEntry.text(), QString("31000000"));
    }

    void unboundStepsFail()
    {
        FactoryBench b;
        const auto results = b.core.commissioning.CmdCommision_Click();
        for (int i : {2, 3, 4, 6}) {
            QVERIFY(!results.at(i).outcome.ok);
            QVERIFY(!results.at(i).outcome.detail.isEmpty());
        }
        QVERIFY(results.at(0).outcome.ok);
    }

    void testAllFailureNamesTheTest()
    {
        FactoryBench b({"--sim-bad-part", "cam"});
        const StepOutcome o = b.core.steps.TestAll();
        QVERIFY(!o.ok);
        QVERIFY2(o.detail.contains("CAM Test"), qPrintable(o.detail));
    }

    void configStepsTellWhatTheUnitHolds_data()
    {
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
        file.write("Config:" + QByteArray(45, '1') + "\r\nTaxi Number:" + QByteArray("CAB 7").leftJustified(40)
                   + "\r\nUser String:" + QByteArray("Depot").leftJustified(40) + "\r\nBaudRate:2\r\n");
        file.close();
        ConfigCore config(*b.harness.session, b.bench, b.harness.folder());
        BindConfigSteps(b.core.steps, config);
        QVERIFY(!b.core.steps.ReadConfigFile().ok);   // nothing selected yet
        QVERIFY(config.fileList().SelectName("fleet.ZK4"));
        const StepOutcome read = b.core.steps.ReadConfigFile();
        QVERIFY(read.ok);
        QCOMPARE(read.detail, QString("fleet.ZK4"));
        QTEST(b.core.steps.WriteConfig().ok, "written");
        QTEST(b.core.steps.CommissionFormat().ok, "erased");
    }

    void commandLine_data()
    {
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
        QTest::newRow("boot loader") << "C:40" << QStringList{"--sim-endpoints", "06"} << int(CommandLine::WrongEndpoints)
                                     << QStringList{};
        QTest::newRow("nothing probed") << "C:40" << QStringList{"--sim-absent"} << int(CommandLine::WrongEndpoints)
                                        << QStringList{};
    }
    void commandLine()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, sim);
        FactoryBench b(sim);
        QSignalSpy mode(&b.core.commandLine, &CommandLine::SetTestModeRequested);
        QCOMPARE(b.core.commandLine.CmdCommandLine.text(), QString("C:40"));
        b.core.commandLine.CmdCommandLine.setText(text);
        const int result = b.core.commandLine.Enter();
        QTEST(result, "result");
        QTEST(b.Sent(), "sent");
        if (result == CommandLine::TestModeOn || result == CommandLine::TestModeOff) {
            QCOMPARE(mode.count(), 1);
            QCOMPARE(mode.first().first().toBool(), result == CommandLine::TestModeOn);
        } else {
            QCOMPARE(mode.count(), 0);
        }
        if (result == CommandLine::WrongEndpoints)
            QCOMPARE(b.bench.said, QStringList{"Wrong Enpoints setup"});
        else
            QVERIFY(b.bench.said.isEmpty());
    }

    void commandLineGivesTheReply()
    {
        FactoryBench b({"--sim-serial", "35000042"});
        b.core.commandLine.CmdCommandLine.setText("C:22");
        QString reply;
        QCOMPARE(b.core.commandLine.Enter(&reply), CommandLine::Sent);
        QCOMPARE(reply, QString("35000042"));
    }

    void settingDeleteRemovesTheWholeStore()
    {
        {
            auto s = OpenSettings();
            s->setValue("Parameters/Language", "101");
            s->setValue("UnitCurCfgFile", "taxi.ZK4");
            s->setValue("Usb/Ids", "1234:5678");
            s->sync();
        }
        DeleteAllSettings();
        QVERIFY(OpenSettings()->allKeys().isEmpty());
    }
};

QTEST_MAIN(TestCommissioning)
#include "tst_commissioning.moc"
