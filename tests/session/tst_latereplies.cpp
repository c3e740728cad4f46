// Replies that come late, units that fall silent, and reports that arrive
// together with a reply: every command gets its own reply or "timed out",
// never the reply to another command, and nothing the unit did not say
// about itself is saved or shown as done.

#include "../firmware/FirmwareFixture.h"

#include "device/AuditLog.h"
#include "device/sim/SimConfig.h"
#include "device/sim/SimFirmware.h"
#include "device/sim/SimIdentity.h"
#include "firmware/FirmwareUpdate.h"
#include "tests/support/CliRunner.h"
#include "tests/support/SimHarness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the simulated unit answers to each command of the sequence, when
// the answer is its own.
QString OwnReply(SimUnit &unit, const QString &command)
{
    const SimIdentity *id = unit.Module<SimIdentity>();
    const SimConfig *config = unit.Module<SimConfig>();
    if (command == QLatin1String("C:20"))
        return id->cpuId;
    if (command == QLatin1String("C:21"))
        return id->firmware;
    if (command == QLatin1String("C:22"))
        return id->serial;
    if (command == QLatin1String("C:26"))
        return id->cpuVersion;
    if (command == QLatin1String("C:28"))
        return id->pictureFlashId;
    if (command == QLatin1String("C:35"))
        return config->taxiNumber + config->userString;
    if (command == QLatin1String("C:50"))
        return id->unitChecksums;
    return QString();
}

const QStringList kSequence = {"C:22", "C:21", "C:20", "C:26", "C:35", "C:22", "C:28", "C:50", "C:21", "C:22"};

} // namespace

class TestLateReplies : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachCommandGetsItsOwnReply_data();
    void eachCommandGetsItsOwnReply();
    void operationsFailHonestly_data();
    void operationsFailHonestly();
    void flashReportsWithTheReply_data();
    void flashReportsWithTheReply();
    void flashEndAnsweredWithNonsense();
};

void TestLateReplies::eachCommandGetsItsOwnReply_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("sim");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("unanswered"); // commands that must time out first; -1: all of them

    // Latency above the time-out, every time: nothing is ever taken for a reply.
    QTest::newRow("zk4500s, every reply 400 ms, time-out 150") << "zk4500s" << QStringList{"--sim-latency", "400"} << 150 << -1;
    QTest::newRow("qv3, every reply 400 ms, time-out 150") << "qv3" << QStringList{"--sim-latency", "400"} << 150 << -1;
    QTest::newRow("zk4500s, every reply just after the time-out") << "zk4500s" << QStringList{"--sim-latency", "180"} << 150 << -1;
    QTest::newRow("qv3, every reply just after the time-out") << "qv3" << QStringList{"--sim-latency", "180"} << 150 << -1;
    // A unit busy for a while: its late replies to the first commands must
    // not be taken for the replies to those after them.
    QTest::newRow("zk4500s, late for three commands, then on time")
        << "zk4500s" << QStringList{"--sim-fault", "late:350,,3"} << 150 << 3;
    QTest::newRow("qv3, late for three commands, then on time")
        << "qv3" << QStringList{"--sim-fault", "late:350,,3"} << 150 << 3;
    QTest::newRow("zk4500s, silent for three commands, then answers")
        << "zk4500s" << QStringList{"--sim-fault", "no-reply,,3"} << 150 << 3;
    QTest::newRow("qv3, silent for three commands, then answers")
        << "qv3" << QStringList{"--sim-fault", "no-reply,,3"} << 150 << 3;
    // On time: every command is answered by its own reply.
    QTest::newRow("zk4500s, slow but in time") << "zk4500s" << QStringList{"--sim-latency", "60"} << 1000 << 0;
}

void TestLateReplies::eachCommandGetsItsOwnReply()
{
    QFETCH(QString, model);
    QFETCH(QStringList, sim);
    QFETCH(int, timeoutMs);
    QFETCH(int, unanswered);
    SimModel m;
    QVERIFY(ParseSimModel(model, &m));
    SimHarness h(m, sim);
    h.session->setCommandTimeoutMs(timeoutMs);
    // Quiet time before the next command, from the time-out: the late
    // replies of these rows come well within it.
    h.session->setSettleMs(400, 3000);

    QStringList got;
    for (int i = 0; i < kSequence.size(); ++i) {
        const QString &command = kSequence.at(i);
        const CommandResult r = h.session->Command(command);
        got << QStringLiteral("%1=%2 %3").arg(command, QLatin1String(CommandResult::StatusName(r.status)), r.text);
        const bool mustTimeOut = unanswered < 0 || i < unanswered;
        if (mustTimeOut) {
            QVERIFY2(r.status == CommandResult::Status::TimedOut, qPrintable(got.join(" | ")));
        } else {
            // Its own reply, never another's.
            QVERIFY2(r.status == CommandResult::Status::Done, qPrintable(got.join(" | ")));
            QVERIFY2(r.text == OwnReply(h.unit(), command), qPrintable(got.join(" | ")));
        }
    }
    // The unit's facts come from its own answers only.
    const SimIdentity *id = h.unit().Module<SimIdentity>();
    if (unanswered < 0) {
        QVERIFY(!h.session->facts().serialKnown());
        QVERIFY(!h.session->facts().firmware);
        QVERIFY(!h.session->facts().taxiNumber);
    } else {
        QCOMPARE(h.session->facts().serial.value_or(QString()), id->serial);
        QCOMPARE(h.session->facts().firmware.value_or(QString()), id->firmware);
    }
}

// The operations a user starts first, through the command line as a script
// would run them, on a unit that always answers after the reply time-out:
// each fails with a non-zero exit, nothing is saved under a wrong serial
// number, and no audit line names one.
void TestLateReplies::operationsFailHonestly_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("latencyMs");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("zk4500s download, 400 ms") << "zk4500s" << 400 << "download" << 1;
    QTest::newRow("qv3 download, 400 ms") << "qv3" << 400 << "download" << 1;
    QTest::newRow("zk4500s info, 450 ms") << "zk4500s" << 450 << "info" << 1;
    QTest::newRow("qv3 list, 400 ms") << "qv3" << 400 << "list" << 1;
    // The ZK4500s sends its directory pages on the file-in pipe, which no
    // late reply can take the place of: the list it gives is its own.
    QTest::newRow("zk4500s list, 400 ms") << "zk4500s" << 400 << "list" << 0;
    // In time, the same download saves under the unit's own number.
    QTest::newRow("zk4500s download in time") << "zk4500s" << 100 << "download" << 0;
}

void TestLateReplies::operationsFailHonestly()
{
    QFETCH(QString, model);
    QFETCH(int, latencyMs);
    QFETCH(QString, command);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    const CliResult r = RunCli({"--folder", dir.path(), "--simulate", model, "--sim-pictures", "2", "--sim-latency",
                                QString::number(latencyMs), "--reply-timeout", "300", command},
                               120000);
    QVERIFY(r.finished);
    QVERIFY2(r.exitCode == exitCode, qPrintable(QString::number(r.exitCode) + "\n" + r.out + r.err));

    const QStringList folders = QDir(dir.path()).entryList({"SNo*"}, QDir::Dirs);
    QFile audit(dir.filePath(QString::fromLatin1(AuditLog::FileName)));
    const QString log = audit.open(QIODevice::ReadOnly) ? QString::fromLatin1(audit.readAll()) : QString();
    if (command == QLatin1String("list")) {
        // Either the unit's own two pictures or none: never a list made up
        // of other commands' replies.
        QVERIFY2(r.out.contains(exitCode == 0 ? "Number of Files: 2" : "Number of Files: 0"), qPrintable(r.out));
        QVERIFY(folders.isEmpty());
    } else if (exitCode == 0) {
        QCOMPARE(folders, QStringList{"SNo35012345"});
    } else {
        QVERIFY2(folders.isEmpty(), qPrintable(folders.join(", ")));
        // No line names a serial number the unit never gave (its firmware
        // version, blanks): the fourth field stays empty.
        for (const QString &line : log.split('\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split('\t');
            QVERIFY2(fields.size() < 4 || fields.at(3).isEmpty(), qPrintable(line));
        }
        // Nothing claimed to be the unit's when it never said so.
        QVERIFY2(!r.out.contains("35012345"), qPrintable(r.out));
    }
}

// The unit's "0000" to the end of the transfer and its first progress
// reports arrive in the same read: the "0000" is the command's reply, the
// reports are read as reports, and a good flash is called good, every time.
void TestLateReplies::flashReportsWithTheReply_data()
{
    QTest::addColumn<QStringList>("sim");
    QTest::newRow("every report with the reply") << QStringList{"--sim-flash-step-ms", "0"};
    QTest::newRow("slow unit, reports 1 ms apart") << QStringList{"--sim-latency", "300", "--sim-flash-step-ms", "1"};
}

void TestLateReplies::flashReportsWithTheReply()
{
    QFETCH(QStringList, sim);
    SimHarness h(SimModel::ZK4500s, sim);
    const QByteArray image = FirmwareFixture::ImageWithFullSums(24 * 1024, 9, "0210");
    QVERIFY(FirmwareFixture::Write(h.folder() + "/ZK4500_2_10.bin", image));
    h.session->setCommandTimeoutMs(2000);
    FirmwareUpdate update(*h.session);
    update.flash().ProgressTimeoutMs = 2000;
    update.flash().FirstReportTimeoutMs = 2000;
    update.TabSelected();
    update.catalogue().Select("ZK4500_2_10.bin");
    for (int run = 1; run <= 20; ++run) {
        const FirmwareUpdate::LoadResult result = update.LoadSelected();
        QVERIFY2(result == FirmwareUpdate::LoadResult::Complete,
                 qPrintable(QStringLiteral("run %1: %2 %3").arg(run).arg(update.display().ProgState(),
                                                                         h.prompt.messages.join('|'))));
        QCOMPARE(update.display().ProgState(), QString("Programming complete"));
        QVERIFY(h.unit().Module<SimFirmware>()->flash == image);
    }
    QVERIFY2(h.prompt.messages.isEmpty(), qPrintable(h.prompt.messages.join('|')));
}

// A reply to the end of the transfer that is no answer to it fails the
// run with its reason, not silently as a unit's refusal would.
void TestLateReplies::flashEndAnsweredWithNonsense()
{
    SimHarness h(SimModel::ZK4500s);
    QVERIFY(FirmwareFixture::Write(h.folder() + "/ZK4500_2_10.bin", FirmwareFixture::ImageWithFullSums(8 * 1024, 4, "0210")));
    h.unit().AddCommand("C:56", [](const QByteArray &command, SimResponder &out) {
        out.Reply(command.size() > 4 ? QString() : QStringLiteral("05/03/11 09:08:03"));
    });
    FirmwareUpdate update(*h.session);
    update.TabSelected();
    update.catalogue().Select("ZK4500_2_10.bin");
    QCOMPARE(update.LoadSelected(), FirmwareUpdate::LoadResult::Failed);
    QCOMPARE(update.display().ProgState(), QString("Programming failed"));
    QCOMPARE(h.prompt.messages.size(), 1);
    QVERIFY2(h.prompt.messages.first().contains("05/03/11 09:08:03") && h.prompt.messages.first().contains("no answer"),
             qPrintable(h.prompt.messages.first()));
}

QTEST_MAIN(TestLateReplies)
#include "tst_latereplies.moc"
