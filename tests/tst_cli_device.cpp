/*
 * Runs the command-line tool through RunCli against simulated or absent units and checks each
 * run's exit code, standard output and standard error. Base supplies the folder and model options
 * most tests share; each data function lists the rows of one test function, and extra simulator
 * options come either from the row or from its data tag. The class's one temporary folder is
 * shared by every test, so files written there, such as the series state or the boot files, stay
 * in place for later tests. Help and version runs point at a folder that cannot exist, to show
 * they answer without it.
 */
#include "tests/support/CliRunner.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestCliDevice : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Global options come first; callers append the command and its arguments with <<.
    QStringList Base(const QString &model) const { return {"--folder", m_dir.path(), "--simulate", model}; }

private Q_SLOTS:
    void probe_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("expected");
        // The first output line is the mode: 1 and 2 for the two models running firmware, 3 and 4
        // for their boot loaders, and 0 when no unit is found.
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
        // --sim-serial gives the unit its number, and C:22's reply is that number.
        CliResult r = RunCli(Base("qv3") << "--sim-serial" << "36001234" << "send" << "C:22");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QString("36001234\n"));
        // A new unit has no number, so the reply is printed with FAIL and the exit code is
        // non-zero.
        r = RunCli(Base("zk4500s") << "--sim-new-unit" << "send" << "C:22");
        QCOMPARE(r.out, QString("FAIL :60\n"));
        QVERIFY(r.exitCode != 0);
    }

    void seriesOfCallsSharesOneUnit()
    {
        // The state file carries the unit from one run to the next: the first run's command ends
        // in 31000002, and the second run's C:22 returns that number although --sim-new-unit is
        // given again.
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
        // An id without a colon between its two parts is refused.
        QTest::newRow("bad usb id") << QStringList{"--usb-id", "12345", "probe"};
    }
    void badArguments()
    {
        QFETCH(QStringList, args);
        // Only the folder is added, so each row's own arguments alone decide what is wrong.
        const CliResult r = RunCli(QStringList{"--folder", m_dir.path()} + args);
        QVERIFY(r.finished);
        QVERIFY(r.exitCode != 0);
        QVERIFY(r.err.contains("usage:"));
    }

    void noUnitOnTheBus()
    {
        // A workstation with nothing plugged in, or no access to the bus:
        // the reason goes to standard error, as the window's debug text has it.
        CliResult r = RunCli({"--folder", m_dir.path(), "--usb-id", "ffff:fffe", "send", "C:20"});
        QVERIFY(r.finished);
        // send prints No USB as its reply text and exits non-zero.
        QCOMPARE(r.out, QString("No USB\n"));
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains("No unit found on USB"), qPrintable(r.err));
        r = RunCli({"--folder", m_dir.path(), "--usb-id", "ffff:fffe", "probe"});
        // probe exits with exactly 1 and prints mode 0 first.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.startsWith("0\n"), qPrintable(r.out));
        QVERIFY2(r.err.contains("No unit found on USB"), qPrintable(r.err));
        // libusb lists the bus (or says why it cannot): the missing id is named.
        QVERIFY2(r.err.contains("No device with the USB id ffff:fffe is on the bus.") || r.err.contains("libusb"),
                 qPrintable(r.err));
    }

    void probeWithoutUnitFails_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("command");
        QTest::newRow("probe") << QStringList{"--sim-absent"} << "probe";
        QTest::newRow("list") << QStringList{"--sim-absent"} << "list";
        QTest::newRow("download") << QStringList{"--sim-absent"} << "download";
        QTest::newRow("config show") << QStringList{"--sim-absent"} << "config";
        QTest::newRow("erase") << QStringList{"--sim-absent"} << "erase";
        QTest::newRow("clock-sync") << QStringList{"--sim-absent"} << "clock-sync";
        QTest::newRow("firmware load") << QStringList{"--sim-absent"} << "firmware";
    }
    void probeWithoutUnitFails()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, command);
        // + binds tighter than <<, so the row's options follow Base and the command comes last;
        // config and firmware then get the subcommand they need.
        QStringList all = Base("zk4500s") + args << command;
        if (command == "config")
            all << "show";
        if (command == "firmware")
            all << "load" << "ZK4500_2_10.bin";
        const CliResult r = RunCli(all);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("No unit found on USB"), qPrintable(r.err));
    }

    void firmwareListWithoutUnit()
    {
        // The list needs no unit (the ZK4500 files are offered), but why
        // none was found is still told.
        const CliResult r = RunCli(Base("zk4500s") << "--sim-absent" << "firmware" << "list");
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains("No unit found on USB"), qPrintable(r.err));
    }

    // "COMMAND --help": that command's usage on standard output, exit 0,
    // without a program folder or a unit.
    void commandHelp_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("mentions");
        // Each command's help must show the command indented by two blanks, as in a usage line;
        // one more row checks that info's help lists a JSON field.
        for (const char *c : {"probe", "send", "boot", "info", "list", "download", "verify", "firmware", "config",
                              "clock-sync", "erase", "live", "print-page"})
            QTest::newRow(c) << QString(c) << "  " + QString(c);
        QTest::newRow("json fields listed") << "info" << "\"serialNotSet\"";
    }
    void commandHelp()
    {
        QFETCH(QString, command);
        QFETCH(QString, mentions);
        // The folder cannot exist, so the run passes only if help is answered before the folder is
        // used.
        const CliResult r = RunCli({"--folder", "/proc/no-such-folder/vimbrola", "--simulate", "qv3", command, "--help"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith("usage: vimbrola-cli "), qPrintable(r.out));
        QVERIFY2(r.out.contains(mentions), qPrintable(r.out));
        // Only that command: the list of every command is --help alone.
        QVERIFY2(!r.out.contains("commands ("), qPrintable(r.out));
        QVERIFY2(!r.err.contains("vimbrola-cli:") && !r.err.contains("usage:"), qPrintable(r.err));
    }

    // boot FILE: a ZK4500s boot loader gets its boot code, comes back as a
    // ZK4500s and is probed again.
    void bootCode_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("given");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name in the folder") << "zk4500s-boot" << "usb_boot_02.bin" << 0 << "1\nZK4500s - Full V1.25\n";
        QTest::newRow("path elsewhere") << "zk4500s-boot" << "%OTHER%/usb_boot_07.bin" << 0 << "1\nZK4500s - Full V1.25\n";
        // boot.bin has the same content as the accepted files, so only its name makes it no boot
        // file.
        QTest::newRow("not a boot file") << "zk4500s-boot" << "%OTHER%/boot.bin" << 1 << "not a boot file";
        // usb_boot_09.bin is never written, so it is missing.
        QTest::newRow("missing") << "zk4500s-boot" << "usb_boot_09.bin" << 1 << "does not exist";
        // A unit running its firmware has no boot loader to take the file.
        QTest::newRow("no boot loader") << "zk4500s" << "usb_boot_02.bin" << 1 << "no ZK4500s boot loader waits";
        QTest::newRow("no unit") << "zk4500s-boot" << "usb_boot_02.bin" << 1 << "No unit found on USB";
        QTest::newRow("slow unit") << "zk4500s-boot" << "usb_boot_02.bin" << 0 << "1\nZK4500s - Full V1.25\n";
    }
    void bootCode()
    {
        QFETCH(QString, model);
        QFETCH(QString, given);
        QTemporaryDir other;
        // All three files hold the same 3000 bytes; only their names and folders differ.
        for (const QString &path : {m_dir.filePath("usb_boot_02.bin"), other.filePath("usb_boot_07.bin"), other.filePath("boot.bin")}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(3000, '\x42'));
        }
        // The %OTHER% marker becomes the second temporary folder, giving a full path outside the
        // program folder.
        given.replace("%OTHER%", other.path());
        QStringList args = Base(model);
        // Two rows differ only by their tag, which adds the absent-unit option or an 80 ms
        // latency.
        if (QByteArray(QTest::currentDataTag()) == "no unit")
            args << "--sim-absent";
        if (QByteArray(QTest::currentDataTag()) == "slow unit")
            args << "--sim-latency" << "80";
        const CliResult r = RunCli(args << "boot" << given);
        QVERIFY(r.finished);
        QFETCH(int, exitCode);
        QFETCH(QString, expected);
        // On a wrong exit code both streams are shown.
        QVERIFY2(r.exitCode == exitCode, qPrintable(r.out + r.err));
        if (exitCode == 0)
            QCOMPARE(r.out, expected);
        else
            QVERIFY2(r.err.contains(expected), qPrintable(r.err));
    }

    // Scripts and the package check ask these on a workstation that may have
    // no unit and no usable program folder: they answer on standard output
    // before either is touched.
    void versionAndHelp_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        // The version is the tool name and two or more dotted numbers, alone on one line.
        QTest::newRow("version") << QStringList{"--version"} << "^vimbrola-cli \\d+\\.\\d+(\\.\\d+)*\n$";
        QTest::newRow("help") << QStringList{"--help"} << "^usage: vimbrola-cli .*\n  probe.*simulator options:";
        QTest::newRow("help after options") << QStringList{"--simulate", "qv3", "--help"} << "^usage: vimbrola-cli ";
    }
    void versionAndHelp()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        // The folder cannot exist, so version and help must answer before touching it.
        const CliResult r = RunCli(QStringList{"--folder", "/proc/no-such-folder/vimbrola"} + args);
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 0);
        // DotMatchesEverything lets .* run across lines from the usage line to the list of
        // commands and on to the simulator options.
        QVERIFY2(QRegularExpression(expected, QRegularExpression::DotMatchesEverythingOption).match(r.out).hasMatch(),
                 qPrintable(r.out));
        QVERIFY2(!r.err.contains("usage:") && !r.err.contains("vimbrola-cli:"), qPrintable(r.err));
    }
};

// A test without widgets; QTEST_MAIN still provides the application object the tool's code may
// need.
QTEST_MAIN(TestCliDevice)
#include "tst_cli_device.moc"
