/*
 * Runs the command-line program in simulate mode against a temporary folder of fixture images and
 * checks its output and exit codes. initTestCase writes the three files that every other test
 * relies on, and Args puts the model, folder and simulator options before the command words. The
 * tests cover firmware listing, programming a QV3 from its card, loading under simulated faults,
 * refused file names and bad subcommands.
 */
#include "FirmwareFixture.h"

#include "firmware/FirmwareSums.h"
#include "tests/support/CliRunner.h"

#include <QTemporaryDir>
#include <QTest>

class TestCliFirmware : public QObject
{
    Q_OBJECT

private:
    // Holds the fixture files for every test and is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // Kept so listByModel can compute the sums it expects the listing to print.
    QByteArray m_zk;

    QStringList Args(const QString &model, const QStringList &rest, const QStringList &sim = {})
    {
        // Simulator options sit between the global options and the command, so "--yes" given in
        // rest can come before or after the command words.
        return QStringList{"--simulate", model, "--folder", m_dir.path()} + sim + rest;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Full sums are used so that HexTail of each sum matches the program's zero-padded columns
        // exactly.
        m_zk = FirmwareFixture::ImageWithFullSums(256 * 1024, 4, "0210");
        QVERIFY(FirmwareFixture::Write(m_dir.path() + "/ZK4500_2_10.bin", m_zk));
        QVERIFY(FirmwareFixture::Write(m_dir.path() + "/QV3_2_20.bin", FirmwareFixture::Image(4000, 5)));
        QVERIFY(FirmwareFixture::Write(m_dir.path() + "/QV3Boot_2_20.bin", FirmwareFixture::Image(700, 6)));
    }

    void listByModel()
    {
        const FirmwareSums s = ComputeFirmwareSums(m_zk);
        // The whole trimmed output must equal one line, so the QV3 files in the same folder are
        // left out of a ZK4500s listing.
        CliResult r = RunCli(Args("zk4500s", {"firmware", "list"}));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.trimmed(), QStringList({"ZK4500_2_10.bin", "0210", HexTail(s.WordSum), HexTail(s.LowSum),
                                               HexTail(s.HighSum), HexTail(s.ByteSum), "-"}).join('\t'));
        r = RunCli(Args("qv3", {"firmware", "list"}));
        QCOMPARE(r.exitCode, 0);
        // For a QV3 the line starts with the firmware file and its version and ends with the byte
        // sum of the boot loader image, seed 6, written as QV3Boot_2_20.bin.
        QVERIFY2(r.out.startsWith("QV3_2_20.bin\t0220\t"), qPrintable(r.out));
        QVERIFY(r.out.trimmed().endsWith("\t" + HexTail(ComputeFirmwareSums(FirmwareFixture::Image(700, 6)).ByteSum)));
    }

    // A QV3 programs itself from its card only when the question is
    // answered; then it comes back running the card's version.
    void programFromCard()
    {
        // Every run gets the same state file, so what the load run puts on the card is still there
        // for the later program-card runs, even though each run is a separate process.
        const QStringList sim{"--sim-serial", "36000001", "--sim-firmware", "0301", "--sim-state", m_dir.filePath("card.json")};
        CliResult r = RunCli(Args("qv3", {"firmware", "load", "QV3_2_20.bin"}, sim));
        QCOMPARE(r.exitCode, 0);
        r = RunCli(Args("qv3", {"firmware", "program-card"}, sim));
        // Without --yes the question goes to stderr, the answer counts as no, and the run reports
        // "Not programmed" with exit code 1.
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out.trimmed(), QString("Not programmed"));
        QVERIFY2(r.err.contains("Program the unit from the firmware on its card?"), qPrintable(r.err));
        r = RunCli(Args("qv3", {"--yes", "firmware", "program-card"}, sim));
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        // The unit was simulated at 0301, but after programming it reports 0220, the version of
        // the file loaded onto its card.
        QCOMPARE(r.out, QString("Programming WAIT FOR REBOOT\nunit: 0220\n"));
        // --yes is a global option: after the command it answers the same.
        r = RunCli(Args("qv3", {"firmware", "program-card", "--yes"}, sim));
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        QCOMPARE(r.out, QString("Programming WAIT FOR REBOOT\nunit: 0220\n"));
        QVERIFY2(!r.err.contains("already having"), qPrintable(r.err));
        // A ZK4500s has no card to program itself from.
        r = RunCli(Args("zk4500s", {"--yes", "firmware", "program-card"}));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("Only a QV3"), qPrintable(r.err));
    }

    void load_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("state");
        // Each row gives the model, the file, any extra simulator options, the expected exit code,
        // and the text the last output line must end with.
        QTest::newRow("zk4500s") << "zk4500s" << "ZK4500_2_10.bin" << QStringList() << 0 << "Programming complete";
        QTest::newRow("qv3") << "qv3" << "QV3_2_20.bin" << QStringList{"--sim-serial", "36000001"} << 0 << "Programming Passed";
        QTest::newRow("cut transfer") << "zk4500s" << "ZK4500_2_10.bin" << QStringList{"--sim-flash-cut"} << 1 << "Programming failed";
        QTest::newRow("bad block") << "qv3" << "QV3_2_20.bin" << QStringList{"--sim-serial", "36000001", "--sim-card-bad-block", "2"} << 1 << "Programming failed";
        // A QV3-style serial on a ZK4500s stops the load before anything is programmed, so the
        // result is "Not loaded" rather than "Programming failed".
        QTest::newRow("wrong generation") << "zk4500s" << "ZK4500_2_10.bin" << QStringList{"--sim-serial", "36000001"} << 1 << "Not loaded";
    }
    void load()
    {
        QFETCH(QString, model);
        QFETCH(QString, file);
        QFETCH(QStringList, sim);
        const CliResult r = RunCli(Args(model, {"firmware", "load", file}, sim));
        // The run must end by itself before its exit code and output mean anything.
        QVERIFY(r.finished);
        QTEST(r.exitCode, "exitCode");
        QFETCH(QString, state);
        QVERIFY2(r.out.trimmed().endsWith(state), qPrintable(r.out + r.err));
    }

    // A file that is not one of the unit's firmware files is refused with
    // the reason; paths follow the same rules as names (tst_cli_reports).
    void fileOutsideTheList_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not there") << "ZK4500_9_9.bin" << "does not exist";
        // A path that leaves the folder gets the same reason as a name that is missing from it.
        QTest::newRow("not there either") << "../ZK4500_2_10.bin" << "does not exist";
        // This file exists but belongs to another model, and the reason names the pattern the unit
        // expects.
        QTest::newRow("other model's") << "QV3_2_20.bin" << "not a firmware file for this unit (ZK4500*.bin)";
    }
    void fileOutsideTheList()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const CliResult r = RunCli(Args("zk4500s", {"firmware", "load", name}));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    }

    void badSubcommand()
    {
        // A missing or unknown subcommand exits with 2, unlike refused operations, which exit with
        // 1.
        QCOMPARE(RunCli(Args("zk4500s", {"firmware"})).exitCode, 2);
        QCOMPARE(RunCli(Args("zk4500s", {"firmware", "erase"})).exitCode, 2);
    }
};

QTEST_MAIN(TestCliFirmware)
#include "tst_cli_firmware.moc"
