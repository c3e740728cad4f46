/*
 * Checks that every change made to a simulated unit leaves exactly one audit line whose detail
 * states the outcome the unit gave: confirmed, refused with its reply, or unanswered. Bench joins
 * a SimHarness session to an AuditLog in the harness folder, so the session's commands record into
 * it. Each test drives the real classes (ConfigCore's housekeeping and exchange, CommandLine,
 * FactoryTests, CardUpdate, SerialProgrammer) against the unit. Failures come from simulator
 * arguments, from AddFault or from Answer, which replaces one command's reply. The log is then
 * read back: one line of nine tab-separated fields, with field 1 the event, 3 the unit serial, 4
 * the unit clock, 5 the file, 6 its SHA-256 and 7 the detail.
 */
#include "config/ConfigCore.h"
#include "device/AuditChain.h"
#include "device/AuditLog.h"
#include "device/sim/SimResponder.h"
#include "factory/CommandLine.h"
#include "factory/FactoryTests.h"
#include "factory/SerialProgrammer.h"
#include "firmware/CardUpdate.h"
#include "firmware/UpdateDisplay.h"
#include "tests/firmware/FirmwareFixture.h"
#include "tests/support/SimHarness.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// A simulated unit whose session records into an audit log of its own.
struct Bench
{
    // The latency argument always comes first, ahead of the caller's simulator arguments.
    explicit Bench(SimModel model, const QStringList &simArgs = {}, int latencyMs = 0)
        : h(model, QStringList{"--sim-latency", QString::number(latencyMs)} + simArgs)
        , log(h.folder())
    {
        // No pause and a 400 ms command timeout keep the cases where the unit stays silent short.
        h.session->setQv3PauseMs(0);
        h.session->setCommandTimeoutMs(400);
        // The callback captures this, so it always asks this Bench's session. A copied Bench would
        // still stamp lines from the original.
        log.UnitShown = [this] { return h.session->Stamp(); };
        h.session->Audit = &log;
    }

    // The only line of the log, split into its fields.
    QList<QByteArray> OnlyLine()
    {
        // With no log file the result is empty. With a line count other than one it is a single
        // entry such as "2 lines", so a size check against 9 fails and prints that count.
        QFile f(log.Path());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QList<QByteArray> lines = AuditChain::Lines(f.readAll());
        return lines.size() == 1 ? lines.first().split('\t') : QList<QByteArray>{QByteArray::number(lines.size()) + " lines"};
    }

    // Makes the unit answer commands beginning prefix with reply.
    void Answer(const QByteArray &prefix, const QByteArray &reply)
    {
        // Any command starting with prefix gets reply as sent, instead of the simulator's normal
        // answer. For example, "C:2411" with "FAIL :24" refuses a clock set to 2011.
        h.unit().AddCommand(prefix, [reply](const QByteArray &, SimResponder &out) { out.RawReply(reply); });
    }

    // h is declared before log, so it is built first. The constructor's log(h.folder()) depends on
    // that order.
    SimHarness h;
    AuditLog log;
};

// Checks that the log holds exactly one line, of event, whose detail
// contains every one of parts.
#define VERIFY_ONE_LINE(bench, event, parts)                                                               \
    do {                                                                                                   \
        const QList<QByteArray> f = (bench).OnlyLine();                                                    \
        QVERIFY2(f.size() == 9, f.join('|').constData());                                                  \
        QCOMPARE(f.at(1), QByteArray(event));                                                              \
        for (const QString &part : QStringList(parts))                                                     \
            QVERIFY2(QString::fromUtf8(f.at(7)).contains(part), qPrintable(QString::fromUtf8(f.at(7)) + " / " + part)); \
    } while (false)

}

// Every change made to a unit gives one audit line, with the outcome as
// the unit confirmed it: also a refusal, and a change left unanswered.
class TestAuditChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Lines name the unit's clock whichever views were shown: it is asked
    // for when a line needs it, once an arrival, also when it stays silent.
    void stampAsksForTheClockOnce_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<bool>("clockShown");
        QTest::newRow("answers") << QStringList() << true;
        // The fault makes the unit give no reply to C:25, the command counted below.
        QTest::newRow("silent to the clock question") << QStringList{"--sim-fault", "no-reply,C:25"} << false;
    }
    void stampAsksForTheClockOnce()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(bool, clockShown);
        Bench b(SimModel::ZK4500s, simArgs);
        // StampAsking queries the unit for its clock, unlike Stamp. The test shows that two lines
        // still send C:25 only once, even when the first query went unanswered.
        b.log.UnitShown = [&b] { return b.h.session->StampAsking(); };
        // Commands sent while the harness started are cleared, so the count below sees only those
        // from the two lines.
        b.h.unit().ClearReceived();
        QVERIFY(b.log.Record("first"));
        QVERIFY(b.log.Record("second"));
        QCOMPARE(b.h.unit().ReceivedCommands().count("C:25"), 1);
        QFile f(b.log.Path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = AuditChain::Lines(f.readAll());
        QCOMPARE(lines.size(), 2);
        for (const QByteArray &line : lines) {
            const QList<QByteArray> fields = line.split('\t');
            QCOMPARE(fields.value(3), QByteArray("35012345"));
            // Field 4 holds the unit's clock as dd/mm/yy hh:mm:ss only when the unit answered.
            // Field 3 holds the serial in both cases.
            QCOMPARE(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                         .match(QString::fromLatin1(fields.value(4)))
                         .hasMatch(),
                     clockShown);
        }
    }

    void clockSynchronised_data()
    {
        QTest::addColumn<int>("latency");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("taken") << 0 << "" << "confirmed by the unit";
        QTest::newRow("taken, 30 ms") << 30 << "" << "confirmed by the unit";
        QTest::newRow("refused") << 0 << "FAIL :24" << "refused by the unit (FAIL :24)";
        QTest::newRow("no answer") << 0 << "no-reply" << "not confirmed: no answer in time";
    }
    void clockSynchronised()
    {
        QFETCH(int, latency);
        QFETCH(QString, answer);
        QFETCH(QString, outcome);
        Bench b(SimModel::ZK4500s, {}, latency);
        // The unit's clock follows this fixed host time, so "before" is always 05/03/24 09:05:00.
        const QDateTime host(QDate(2024, 3, 5), QTime(9, 5, 0));
        b.h.unit().SetHostClock([host] { return host; });
        // NoReply on "C:24" drops one answer to the set command. Answer on "C:2411" refuses only a
        // set to a 2011 date.
        if (answer == "no-reply")
            b.h.unit().AddFault(SimFault{SimFault::NoReply, "C:24", 1});
        else if (!answer.isEmpty())
            b.Answer("C:2411", answer.toLatin1());
        ConfigCore core(*b.h.session, b.h.prompt, b.h.folder());
        const QDateTime set(QDate(2011, 3, 5), QTime(9, 7, 2));
        core.housekeeping().CmdRTCUpdateClick(set);
        // A confirmed set reads back the set time 05/03/11 09:07:02. A refused or unanswered one
        // leaves the unit at its old time.
        const QString after = answer.isEmpty() ? "after 05/03/11 09:07:02" : "after 05/03/24 09:05:00";
        VERIFY_ONE_LINE(b, AuditLog::ClockSynchronised,
                        (QStringList{"before 05/03/24 09:05:00", "workstation time " + AuditLog::TimeText(set), after, outcome}));
    }

    // The engineering command line: the commands that change the unit are
    // logged with its answer; the others are not.
    void engineeringCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("logged");
        QTest::newRow("erase") << "C:59" << true;
        QTest::newRow("serial") << "C:2335012345" << true;
        QTest::newRow("clock") << "C:24240305090700" << true;
        QTest::newRow("store new picture") << "C:39" << true;
        QTest::newRow("read serial") << "C:22" << false;
    }
    void engineeringCommands()
    {
        QFETCH(QString, command);
        QFETCH(bool, logged);
        Bench b(SimModel::ZK4500s);
        CommandLine line(*b.h.session, b.h.prompt);
        line.CmdCommandLine.setText(command);
        // Enter reports Sent in every row, so a missing line below comes from the logging rule,
        // not from a failed send.
        QCOMPARE(line.Enter(), CommandLine::Sent);
        if (!logged) {
            // A read-only command such as C:22 creates no log file at all.
            QVERIFY(!QFile::exists(b.log.Path()));
            return;
        }
        VERIFY_ONE_LINE(b, AuditLog::EngineeringCommand, (QStringList{"command " + command, "the unit answered"}));
    }

    // The factory RTC test reads the unit's clock before and after it sets it.
    void rtcTestLogsBothClocks()
    {
        Bench b(SimModel::ZK4500s);
        const QDateTime host(QDate(2024, 3, 5), QTime(9, 5, 0));
        b.h.unit().SetHostClock([host] { return host; });
        FactoryTests tests(*b.h.session, b.h.prompt);
        tests.CmdTstRTC_Click();
        const QList<QByteArray> f = b.OnlyLine();
        QVERIFY2(f.size() == 9, f.join('|').constData());
        const QString detail = QString::fromUtf8(f.at(7));
        // Both clock reads must succeed. "not read" in the detail would mean one of them failed.
        QVERIFY2(detail.contains("unit clock before 05/03/24 09:05:00") && detail.contains("unit clock after ")
                     && !detail.contains("not read"),
                 qPrintable(detail));
    }

    void usbStoreSwitched_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("outcome");
        // Both rows name the new state "on". Only the outcome after it differs.
        QTest::newRow("taken") << "" << "on; confirmed by the unit";
        QTest::newRow("no answer") << "no-reply" << "on; not confirmed: no answer in time";
    }
    void usbStoreSwitched()
    {
        QFETCH(QString, answer);
        QFETCH(QString, outcome);
        Bench b(SimModel::ZK4500s);
        // The fault drops one answer to the command starting "C:341".
        if (!answer.isEmpty())
            b.h.unit().AddFault(SimFault{SimFault::NoReply, "C:341", 1});
        ConfigCore core(*b.h.session, b.h.prompt, b.h.folder());
        core.housekeeping().CmdUSBStoreClick();
        VERIFY_ONE_LINE(b, AuditLog::UsbStoreSwitched, QStringList{outcome});
    }

    void erased_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("erased") << "" << "unit reported success; Erase all Pictures";
        QTest::newRow("refused") << "CARD ERROR" << "unit answered \"CARD ERROR\"";
    }
    void erased()
    {
        QFETCH(QString, reply);
        QFETCH(QString, outcome);
        Bench b(SimModel::ZK4500s, reply.isEmpty() ? QStringList() : QStringList{"--sim-erase-reply", reply});
        // The single true answers the erase confirmation, so the erase is sent.
        b.h.prompt.answers = {true};
        ConfigCore core(*b.h.session, b.h.prompt, b.h.folder());
        core.housekeeping().CmdFormatClick();
        VERIFY_ONE_LINE(b, AuditLog::Erased, QStringList{outcome});
    }

    void configurationWritten_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("taken") << false;
        QTest::newRow("refused") << true;
    }
    void configurationWritten()
    {
        QFETCH(bool, refuse);
        Bench b(SimModel::ZK4500s);
        ConfigCore core(*b.h.session, b.h.prompt, b.h.folder());
        // Reading the unit's configuration writes no line, since one line must be left after the
        // write.
        core.exchange().ReadUnitConfig();
        if (refuse)
            b.Answer("C:3205", "FAIL :32");
        core.exchange().WriteUnitConfig();
        VERIFY_ONE_LINE(b, AuditLog::ConfigWritten,
                        QStringList{refuse ? "not confirmed (C:32: FAIL :32)" : "confirmed by the unit"});
    }

    void copiedToCard_data()
    {
        QTest::addColumn<bool>("firmware");
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("firmware") << true << QStringList() << "confirmed by the unit";
        QTest::newRow("firmware, bad block") << true << QStringList{"--sim-card-bad-block", "2"}
                                             << "not confirmed: the unit answered \"1 COPY FAILED\"";
        QTest::newRow("boot loader") << false << QStringList() << "confirmed by the unit";
        QTest::newRow("boot loader, unit gone silent") << false << QStringList{"--sim-fault", "no-reply,C:531,1000"}
                                                       << "stopped at byte 0, not confirmed: no answer in time";
    }
    void copiedToCard()
    {
        QFETCH(bool, firmware);
        QFETCH(QStringList, simArgs);
        QFETCH(QString, outcome);
        Bench b(SimModel::QV3, simArgs);
        // The image is 4096 bytes, the size the detail must name.
        const QByteArray file = FirmwareFixture::ImageWithFullSums(4096, 3, "0220");
        // The file name decides whether the copy goes as firmware or as boot loader.
        const QString path = b.h.folder() + (firmware ? "/QV3_2_20.bin" : "/QV3Boot_2_20.bin");
        QVERIFY(FirmwareFixture::Write(path, file));
        UpdateDisplay display;
        CardUpdate card(*b.h.session, display);
        firmware ? card.CopyFirmwareToCard(path) : card.CopyBootLoaderToCard(path);
        VERIFY_ONE_LINE(b, firmware ? AuditLog::FirmwareToCard : AuditLog::BootLoaderToCard,
                        (QStringList{"4096 bytes", outcome}));
        const QList<QByteArray> f = b.OnlyLine();
        // Field 5 holds the file's bare name and field 6 the hex SHA-256 of its bytes.
        QCOMPARE(f.at(5), QFileInfo(path).fileName().toUtf8());
        QCOMPARE(f.at(6), QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex());
        // A file the unit never got a command for is no change: no line.
        card.CopyFirmwareToCard(b.h.folder() + "/none.bin");
        QCOMPARE(b.OnlyLine().size(), 9);
    }

    void programmedFromCard_data()
    {
        QTest::addColumn<bool>("cardHolds");
        QTest::newRow("card holds firmware") << true;
        QTest::newRow("empty card: refused") << false;
    }
    void programmedFromCard()
    {
        QFETCH(bool, cardHolds);
        Bench b(SimModel::QV3);
        UpdateDisplay display;
        CardUpdate card(*b.h.session, display);
        if (cardHolds) {
            const QString path = b.h.folder() + "/QV3_2_20.bin";
            QVERIFY(FirmwareFixture::Write(path, FirmwareFixture::ImageWithFullSums(2048, 1, "0220")));
            // The audit log is detached during the preparing copy, so that copy adds no line and
            // the one line left is the programming.
            b.h.session->Audit = nullptr;
            QCOMPARE(card.CopyFirmwareToCard(path).result, CardUpdate::CopyResult::Passed);
            b.h.session->Audit = &b.log;
        }
        // The operator says yes to programming from the card.
        b.h.prompt.answers = {true};
        card.ProgramUnitFromCard();
        VERIFY_ONE_LINE(b, AuditLog::ProgrammedFromCard,
                        QStringList{cardHolds ? "confirmed by the unit" : "refused by the unit (FAIL :58)"});
    }

    void serialProgrammed_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("taken") << false;
        QTest::newRow("refused") << true;
    }
    void serialProgrammed()
    {
        QFETCH(bool, refuse);
        // The simulated unit starts without a serial, so the programmer has one to give.
        Bench b(SimModel::ZK4500s, {"--sim-new-unit"});
        if (refuse)
            b.Answer("C:2331", "FAIL :61");
        TestTextBox debug{QStringLiteral("TxtDebug")};
        SerialProgrammer programmer(*b.h.session, b.h.prompt, debug);
        const SerialProgrammer::Outcome outcome = programmer.ProgramSerial();
        QCOMPARE(outcome.ok(), !refuse);
        VERIFY_ONE_LINE(b, AuditLog::SerialProgrammed,
                        (QStringList{"31000000 given", refuse ? "refused by the unit (FAIL :61)" : "confirmed by the unit",
                                     refuse ? "not taken" : "taken"}));
        // Field 3 shows the serial after the change: 31000000 when taken, empty when refused and
        // the unit still has none.
        QCOMPARE(b.OnlyLine().at(3), refuse ? QByteArray() : QByteArray("31000000"));
        // A unit that has its number already is not changed: no further line.
        if (!refuse) {
            // The unit now has its number, so this call sends no change and the log keeps its
            // single nine-field line.
            programmer.ProgramSerial();
            QCOMPARE(b.OnlyLine().size(), 9);
        }
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application, and the moc include supports the
// Q_OBJECT class declared here.
QTEST_GUILESS_MAIN(TestAuditChanges)
#include "tst_audit_changes.moc"
