#include "tests/support/CliRunner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestCliTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QStringList Base(const QStringList &sim = {}) const
    {
        return QStringList{"--folder", m_dir.path(), "--simulate", "zk4500s"} + sim;
    }
    void Touch(const QString &name, const QByteArray &bytes = "x")
    {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QJsonObject ReadJson(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(f.readAll()).object();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        Touch("ZK4500_2_19.bin", QByteArray(4096, 'Z'));
        Touch("ZK4500_2_20.bin", QByteArray(4096, 'Y'));
        // Fixed-width fields: 45 characters of Config, 20 of each text and 20 blanks.
        Touch("taxi.ZK4", "Config:00000 00000 00000 00000 1 0 0 0 00000 0000   \r\nTaxi Number:" + QByteArray("T1").leftJustified(40)
                                + "\r\nUser String:" + QByteArray("U1").leftJustified(40) + "\r\nBaudRate:3\r\n");
    }

    void testAllInOrder()
    {
        const CliResult r = RunCli(Base({"--sim-serial", "35012345"}) << "test" << "all");
        QVERIFY(r.finished);
        QCOMPARE(r.out, QString("ADC PASS\nRTC PASS\nPSU PASS 12.05 V\nBAT PASS 3.30 V\nROM PASS\nRAM N/A\nSTORE PASS\nCAM PASS\n"));
        QCOMPARE(r.exitCode, 0);
    }

    void singleTests_data()
    {
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("adc passes") << QStringList{} << "ADC" << "ADC PASS\n" << 0;
        QTest::newRow("no converter") << QStringList{"--sim-bad-part", "adc"} << "adc" << "ADC FAIL FAIL :03\n" << 1;
        QTest::newRow("camera supply 12.71") << QStringList{"--sim-volts", "12.71,3.30"} << "PSU"
                                             << "PSU FAIL 12.71 V\n" << 1;
        QTest::newRow("battery fine") << QStringList{"--sim-volts", "12.71,3.30"} << "BAT" << "BAT PASS 3.30 V\n" << 0;
        QTest::newRow("rom on board 36") << QStringList{"--sim-serial", "36000001"} << "ROM" << "ROM N/A\n" << 0;
        QTest::newRow("psu on board 24") << QStringList{"--sim-serial", "24000001"} << "PSU" << "PSU N/A\n" << 0;
        QTest::newRow("cpu ram") << QStringList{} << "RAM" << "RAM N/A\n" << 0;
        // Without an operator at a terminal nobody can judge them, --yes or not.
        QTest::newRow("trig without a terminal") << QStringList{"--sim-stuck-input", "emergency"} << "TRIG"
                                                 << "TRIG N/A (needs an operator)\n" << 1;
        QTest::newRow("led with --yes") << QStringList{"--yes"} << "LED" << "LED N/A (needs an operator)\n" << 1;
        // Without a unit no test runs: nothing is claimed on standard output,
        // the reason goes to standard error.
        QTest::newRow("no unit") << QStringList{"--sim-absent"} << "STORE" << "" << 1;
    }
    void singleTests()
    {
        QFETCH(QStringList, sim);
        QFETCH(QString, name);
        const CliResult r = RunCli(Base(sim) << "test" << name);
        QVERIFY(r.finished);
        QTEST(r.out, "out");
        QTEST(r.exitCode, "exitCode");
    }

    // Test ALL without a terminal says what it left out.
    void testAllWithoutOperator()
    {
        const CliResult r = RunCli(Base({"--sim-serial", "35012345"}) << "--yes" << "test" << "all");
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains("LED and TRIG left out"), qPrintable(r.err));
        QVERIFY(!r.out.contains("LED"));
    }

    // At a terminal the operator answers the LED questions and presses the
    // trigger buttons; the answers decide, nothing else.
    void operatorAtATerminal_data()
    {
        QTest::addColumn<QString>("test");
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("shown");
        const QStringList led{"Is only the Green LED on?", "Is only the Red LED on?"};
        QTest::newRow("LED seen") << "LED" << QByteArray("y\ny\n") << "LED PASS" << 0 << led;
        QTest::newRow("red LED not seen") << "LED" << QByteArray("y\nn\n") << "LED FAIL" << 1 << led;
        QTest::newRow("no answers") << "LED" << QByteArray() << "LED FAIL" << 1 << led;
        // Nobody presses a button within the time: the door reads idle.
        // Each input is named and its seconds counted down; there is no OK to click.
        QTest::newRow("TRIG nobody presses")
            << "TRIG" << QByteArray() << "TRIG FAIL" << 1
            << QStringList{"Trigger the DOOR input now (press the DOOR button); it is read for 8 s: 8 7 6 5 4 3 2 1",
                           "Trigger the EMERGENCY input now", "Trigger the METER input now"};
    }
    void operatorAtATerminal()
    {
        QFETCH(QString, test);
        QFETCH(QByteArray, typed);
        QFETCH(QString, result);
        if (QStandardPaths::findExecutable("script").isEmpty())
            QSKIP("no script(1) to give the command line a terminal");
        // script(1) runs the command on a terminal of its own and passes our input to it.
        QStringList args = Base() << "test" << test;
        for (QString &a : args)
            a = "'" + a + "'";
        QProcess p;
        p.start("script", {"-qec", "'" + CliPath() + "' " + args.join(' '), "/dev/null"});
        QVERIFY(p.waitForStarted());
        p.write(typed);
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(90000));
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        QVERIFY2(out.contains(result), qPrintable(out));
        QTEST(p.exitCode(), "exitCode");
        QFETCH(QStringList, shown);
        for (const QString &line : shown)
            QVERIFY2(out.contains(line), qPrintable(line + " not in: " + out));
        QVERIFY2(!out.contains("click OK"), qPrintable(out));
    }

    void unknownTestName()
    {
        const CliResult r = RunCli(Base() << "test" << "SMOKE");
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains("unknown test SMOKE"));
        QVERIFY(r.out.isEmpty());
    }

    void testReport()
    {
        const QString path = m_dir.filePath("tests.json");
        CliResult r = RunCli(Base({"--sim-bad-part", "cam"}) << "test" << "all" << "--report" << path);
        QCOMPARE(r.exitCode, 1);
        const QJsonObject report = ReadJson(path);
        QCOMPARE(report.value("command").toString(), QString("test"));
        QCOMPARE(report.value("passed").toBool(true), false);
        const QJsonArray tests = report.value("tests").toArray();
        // LED and TRIG need an operator: listed as not run, not left out.
        QCOMPARE(tests.size(), 10);
        QCOMPARE(tests.at(8).toObject().value("name").toString(), QString("LED"));
        QCOMPARE(tests.at(9).toObject().value("result").toString(), QString("NOT RUN"));
        QCOMPARE(report.value("unit").toObject().value("model").toString(), QString("ZK4500s"));
        QCOMPARE(report.value("unit").toObject().value("serial").toString(), QString("35012345"));
        QCOMPARE(tests.at(7).toObject().value("name").toString(), QString("CAM"));
        QCOMPARE(tests.at(7).toObject().value("result").toString(), QString("FAIL"));
        QCOMPARE(tests.at(7).toObject().value("reply").toString(), QString("0000"));
        QCOMPARE(tests.at(2).toObject().value("volts").toString(), QString("12.05"));

        // A report that cannot be written is a failure of its own, and leaves nothing behind.
        const QString nowhere = m_dir.filePath("no/such/folder/report.json");
        r = RunCli(Base() << "test" << "adc" << "--report" << nowhere);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains("cannot write the report"));
        QVERIFY(!QFile::exists(nowhere));
    }

    // A reply with control bytes is shown escaped exactly as "send" shows
    // it, on the terminal and in the report; the seeds give replies holding
    // a BEL, a NUL and C1 bytes.
    void repliesEscapedAsSendShowsThem_data()
    {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("escape");
        QTest::newRow("C1") << "1" << "\\x89";
        QTest::newRow("BEL") << "2" << "\\x07";
        QTest::newRow("NUL") << "3" << "\\x00";
    }
    void repliesEscapedAsSendShowsThem()
    {
        QFETCH(QString, seed);
        QFETCH(QString, escape);
        const QStringList sim{"--sim-seed", seed, "--sim-fault", "garbage,C:03"};
        const CliResult sent = RunCli(Base(sim) << "send" << "C:03");
        const QString shown = sent.out.trimmed();
        QVERIFY2(shown.contains(escape), qPrintable(shown));
        const QString path = m_dir.filePath("escaped.json");
        const CliResult r = RunCli(Base(sim) << "test" << "ADC" << "--report" << path);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, "ADC FAIL " + shown + "\n");
        QCOMPARE(ReadJson(path).value("tests").toArray().at(0).toObject().value("reply").toString(), shown);
    }

    void commissionSeriesOnOneUnit()
    {
        const QString state = m_dir.filePath("unit.json");
        const QString report = m_dir.filePath("commission.json");
        const QStringList sim{"--sim-new-unit", "--sim-state", state};
        const QStringList files{"--firmware", "ZK4500_2_19.bin", "--config", "taxi.ZK4"};

        CliResult r = RunCli(Base(sim) << "commission" << "--serial" << "31000000" << files << "--report" << report);
        QVERIFY(r.finished);
        QCOMPARE(r.out, QString("clock PASS\nserial PASS 31000000\nfirmware PASS ZK4500_2_19.bin\nconfig-read PASS taxi.ZK4\n"
                                "config-write PASS\ntest-all PASS\nformat PASS\nserial-number 31000000 given\n"));
        QCOMPARE(r.exitCode, 0);
        QJsonObject json = ReadJson(report);
        QCOMPARE(json.value("serial").toString(), QString("31000000"));
        QCOMPARE(json.value("serialGiven").toBool(), true);
        QCOMPARE(json.value("steps").toArray().size(), 7);
        QCOMPARE(json.value("passed").toBool(), true);
        // The unit by model and the serial number it now has; the tests it
        // ran, each with its result, the supply tests with their volts.
        QCOMPARE(json.value("unit").toObject(),
                 (QJsonObject{{"model", "ZK4500s"}, {"serial", "31000000"}, {"serialNotSet", false}}));
        QJsonObject byName;
        for (const QJsonValue &t : json.value("tests").toArray())
            byName.insert(t.toObject().value("name").toString(), t);
        QCOMPARE(byName.keys(), (QStringList{"ADC", "BAT", "CAM", "PSU", "RAM", "ROM", "RTC", "STORE"}));
        QCOMPARE(byName.value("PSU").toObject().value("volts").toString(), QString("12.05"));
        QCOMPARE(byName.value("BAT").toObject().value("volts").toString(), QString("3.30"));
        QCOMPARE(byName.value("CAM").toObject().value("result").toString(), QString("PASS"));
        // The configuration file is what the unit now holds.
        r = RunCli(Base(sim) << "send" << "C:35");
        QVERIFY2(r.out.startsWith("T1 "), qPrintable(r.out));

        // The same unit again: without --yes nothing is done to it.
        r = RunCli(Base(sim) << "commission" << "--serial" << "31000001" << files);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("already has serial number 31000000"), qPrintable(r.err));
        // Nothing was done: no step and no serial-number line claims anything.
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
        // With --yes it keeps the number it has.
        r = RunCli(Base(sim) << "--yes" << "commission" << "--serial" << "31000001" << files);
        QVERIFY(r.out.contains("\nserial PASS 31000000\n"));
        QVERIFY(r.out.endsWith("serial-number 31000000 kept\n"));
        r = RunCli(Base(sim) << "send" << "C:22");
        QCOMPARE(r.out, QString("31000000\n"));
    }

    void commissionFailureIsReported()
    {
        // A camera that does not answer fails "Test ALL"; the run ends there,
        // and the unit's pictures are not erased.
        const QString report = m_dir.filePath("failed.json");
        const CliResult r = RunCli(Base({"--sim-new-unit", "--sim-bad-part", "cam"}) << "commission" << "--serial" << "31000500"
                                   << "--firmware" << "ZK4500_2_19.bin" << "--config" << "taxi.ZK4" << "--report" << report);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains("\ntest-all FAIL failed: CAM Test\nserial-number"), qPrintable(r.out));
        QVERIFY(!r.out.contains("format"));
        QVERIFY2(r.err.contains("stopped at step 6 (test-all)"), qPrintable(r.err));
        QVERIFY(r.out.endsWith("serial-number 31000500 given\n"));
        QCOMPARE(ReadJson(report).value("passed").toBool(true), false);
    }

    void commissionRefusesBadArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        QTest::newRow("no config") << QStringList{"--serial", "31000000", "--firmware", "ZK4500_2_19.bin"} << 2 << "usage:";
        QTest::newRow("letter in serial") << QStringList{"--serial", "3100A000", "--firmware", "ZK4500_2_19.bin", "--config", "taxi.ZK4"}
                                          << 2 << "exactly 8 digits";
        QTest::newRow("missing firmware") << QStringList{"--serial", "31000000", "--firmware", "ZK4500_9_99.bin", "--config", "taxi.ZK4"}
                                          << 1 << "does not exist";
        QTest::newRow("firmware elsewhere") << QStringList{"--serial", "31000000", "--firmware", "/etc/hostname", "--config", "taxi.ZK4"}
                                            << 1 << "not in the program folder";
        QTest::newRow("not a configuration") << QStringList{"--serial", "31000000", "--firmware", "ZK4500_2_19.bin", "--config", "ZK4500_2_19.bin"}
                                             << 1 << "not a configuration file";
        QTest::newRow("missing configuration") << QStringList{"--serial", "31000000", "--firmware", "ZK4500_2_19.bin", "--config", "none.ZK4"}
                                               << 1 << "none.ZK4 does not exist";
        QTest::newRow("firmware refused for the serial number")
            << QStringList{"--serial", "31000000", "--firmware", "ZK4500_2_20.bin", "--config", "taxi.ZK4"} << 1
            << "does not suit serial number 31000000";
    }
    void commissionRefusesBadArguments()
    {
        QFETCH(QStringList, args);
        const CliResult r = RunCli(Base({"--sim-new-unit"}) << "commission" << args);
        QTEST(r.exitCode, "exitCode");
        QFETCH(QString, err);
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
        // Nothing was sent to the unit, so nothing was printed as done.
        QVERIFY(r.out.isEmpty());

        // Asked for, the report says why, and names the new unit by model
        // with no serial number (not its "FAIL :60").
        const QString path = m_dir.filePath("refused.json");
        QFile::remove(path);
        const CliResult withReport = RunCli(Base({"--sim-new-unit"}) << "commission" << args << "--report" << path);
        QTEST(withReport.exitCode, "exitCode");
        // A command line that is not whole writes no report.
        if (!args.contains("--config")) {
            QVERIFY(!QFile::exists(path));
            return;
        }
        const QJsonObject report = ReadJson(path);
        QCOMPARE(report.value("passed").toBool(true), false);
        QVERIFY(report.value("steps").toArray().isEmpty());
        const QString verdict = report.value("verdict").toString();
        QVERIFY2(verdict.startsWith("Commissioning not started: ") && verdict.contains(err), qPrintable(verdict));
        const QJsonObject unit = report.value("unit").toObject();
        QCOMPARE(unit.value("model").toString(), QString("ZK4500s"));
        QVERIFY2(unit.value("serial").isNull(), qPrintable(unit.value("serial").toVariant().toString()));
    }
};

QTEST_MAIN(TestCliTest)
#include "tst_cli_test.moc"
