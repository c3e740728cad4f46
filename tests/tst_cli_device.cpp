#include "tests/support/CliRunner.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestCliDevice : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QStringList Base(const QString &model) const { return {"--folder", m_dir.path(), "--simulate", model}; }

private Q_SLOTS:
    void probe_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zk4500s") << "zk4500s" << "1\nZK4500s - Full V1.25\n";
        QTest::newRow("qv3") << "qv3" << "2\nQV3 Full V1.25\n";
        QTest::newRow("zk4500s-boot") << "zk4500s-boot" << "3\nZK4500s - Boot Full V1.25\n";
        QTest::newRow("qv3-boot") << "qv3-boot" << "4\nQV3 Boot Full V1.25\n";
    }
    void probe()
    {
        QFETCH(QString, model);
        const CliResult r = RunCli(Base(model) << "probe");
        QCOMPARE(r.exitCode, 0);
        QFETCH(QString, expected);
        QCOMPARE(r.out, expected);
    }

    void sendPrintsReplyText()
    {
        CliResult r = RunCli(Base("qv3") << "--sim-serial" << "36001234" << "send" << "C:22");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QString("36001234\n"));
        r = RunCli(Base("zk4500s") << "--sim-new-unit" << "send" << "C:22");
        QCOMPARE(r.out, QString("FAIL :60\n"));
        QVERIFY(r.exitCode != 0);
    }

    void seriesOfCallsSharesOneUnit()
    {
        const QString state = m_dir.filePath("series.json");
        CliResult r = RunCli(Base("zk4500s") << "--sim-new-unit" << "--sim-state" << state << "send" << "C:2331000002");
        QCOMPARE(r.exitCode, 0);
        r = RunCli(Base("zk4500s") << "--sim-new-unit" << "--sim-state" << state << "send" << "C:22");
        QCOMPARE(r.out, QString("31000002\n"));
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no command") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"frobnicate"};
        QTest::newRow("send without text") << QStringList{"--simulate", "qv3", "send"};
        QTest::newRow("bad model") << QStringList{"--simulate", "zk9", "probe"};
        QTest::newRow("bad usb id") << QStringList{"--usb-id", "12345", "probe"};
    }
    void badArguments()
    {
        QFETCH(QStringList, args);
        const CliResult r = RunCli(QStringList{"--folder", m_dir.path()} + args);
        QVERIFY(r.finished);
        QVERIFY(r.exitCode != 0);
        QVERIFY(r.err.contains("usage:"));
    }

    void noUnitOnTheBus()
    {
        // A workstation with nothing plugged in, or no access to the bus.
        const CliResult r = RunCli({"--folder", m_dir.path(), "--usb-id", "ffff:fffe", "send", "C:20"});
        QVERIFY(r.finished);
        QCOMPARE(r.out, QString("No USB\n"));
        QVERIFY(r.exitCode != 0);
    }

    // Scripts and the package check ask these on a workstation that may have
    // no unit and no usable program folder: they answer on standard output
    // before either is touched.
    void versionAndHelp_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("version") << QStringList{"--version"} << "^vimbrola-cli \\d+\\.\\d+(\\.\\d+)*\n$";
        QTest::newRow("help") << QStringList{"--help"} << "^usage: vimbrola-cli .*\n  probe.*simulator options:";
        QTest::newRow("help after options") << QStringList{"--simulate", "qv3", "--help"} << "^usage: vimbrola-cli ";
    }
    void versionAndHelp()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        const CliResult r = RunCli(QStringList{"--folder", "/proc/no-such-folder/vimbrola"} + args);
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(QRegularExpression(expected, QRegularExpression::DotMatchesEverythingOption).match(r.out).hasMatch(),
                 qPrintable(r.out));
        QVERIFY2(!r.err.contains("usage:") && !r.err.contains("vimbrola-cli:"), qPrintable(r.err));
    }
};

QTEST_MAIN(TestCliDevice)
#include "tst_cli_device.moc"
