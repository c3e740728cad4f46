/*
 * Tests DeviceLink, reached as wire() of a SimHarness, against simulated units. The areas are
 * probing a unit's mode, pipes and captions; the connection display; framing and decoding of
 * commands and replies; time-outs, injected faults and settling after late replies; file
 * transfers; and the boot loader. Each test builds its own harness, which can take --sim-*
 * arguments, and drives the link synchronously through DownLoadCommand. That call returns a
 * CommandResult whose Shown() is the text a user would see. Messages the link raises to the user
 * collect in h.prompt.messages, and echoed traffic collects in h.debug. ReplyForm and ReplyText
 * are tested directly as pure functions.
 */
#include "device/EventWait.h"
#include "device/ReplyForm.h"
#include "device/ReplyText.h"
#include "device/UsbStatus.h"
#include "tests/support/SimHarness.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QElapsedTimer>

class TestDeviceLink : public QObject
{
    Q_OBJECT

private:
    // Collects what the unit received on one endpoint, in arrival order, each as Latin-1 text.
    // Commands go out on 0x02 to a ZK4500s and on 0x01 to a QV3.
    static QStringList Frames(SimUnit &unit, uint8_t endpoint)
    {
        QStringList frames;
        for (const auto &r : unit.Received())
            if (r.first == endpoint)
                frames << QString::fromLatin1(r.second);
        return frames;
    }

private Q_SLOTS:
    void probe_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("endpoints");
        QTest::addColumn<int>("unitMode");
        QTest::addColumn<int>("pipeSetup");
        QTest::addColumn<QString>("caption");
        // The columns are model, an endpoint layout that overrides the model's own, mode number,
        // pipe setup and caption.
        QTest::newRow("zk4500s") << "zk4500s" << "" << 1 << 1 << "ZK4500s - Full V1.25";
        QTest::newRow("qv3") << "qv3" << "" << 2 << 1 << "QV3 Full V1.25";
        QTest::newRow("zk4500s boot") << "zk4500s-boot" << "" << 3 << 2 << "ZK4500s - Boot Full V1.25";
        QTest::newRow("qv3 boot") << "qv3-boot" << "" << 4 << 1 << "QV3 Boot Full V1.25";
        // A layout with only endpoint 0x01 is not taken as any model: mode 0, "No Unit".
        QTest::newRow("only 0x01") << "qv3" << "01" << 0 << 1 << "QV3 / ZK4500s - No Unit Full V1.25";
        // Once 0x06 is present the unit reads as a booting ZK4500s (mode 3, pipe setup 2), though
        // the model is qv3.
        QTest::newRow("0x06 wins") << "qv3" << "01,82,06" << 3 << 2 << "ZK4500s - Boot Full V1.25";
        QTest::newRow("unknown layout") << "zk4500s" << "03,83" << 0 << 1 << "QV3 / ZK4500s - No Unit Full V1.25";
    }
    void probe()
    {
        QFETCH(QString, model);
        QFETCH(QString, endpoints);
        SimModel m;
        QVERIFY(ParseSimModel(model, &m));
        QStringList args;
        // An empty layout keeps the model's own endpoints.
        if (!endpoints.isEmpty())
            args << "--sim-endpoints" << endpoints;
        SimHarness h(m, args);
        QFETCH(int, unitMode);
        QFETCH(int, pipeSetup);
        QFETCH(QString, caption);
        QCOMPARE(UnitModeNumber(h.wire().mode()), unitMode);
        QCOMPARE(int(h.wire().pipeSetup()), pipeSetup);
        QCOMPARE(h.wire().caption(), caption);
        // Whatever the layout, an open unit shows "USB OK" on green.
        QCOMPARE(h.wire().usbText(), QString("USB OK"));
        QCOMPARE(h.wire().usbColor(), QColor(0, 255, 0));
        QCOMPARE(h.wire().info1Caption(), QString("System Connected"));
        QVERIFY(h.prompt.messages.isEmpty());
        // By mode: ZK4500s (1), QV3 (2) and QV3 boot (4) have inActive set, while ZK4500s boot (3)
        // and no unit (0) do not.
        QCOMPARE(h.wire().inActive(), UnitModeNumber(h.wire().mode()) == 1 || UnitModeNumber(h.wire().mode()) == 2 || UnitModeNumber(h.wire().mode()) == 4);
        // Only the ZK4500s has fileInActive set.
        QCOMPARE(h.wire().fileInActive(), UnitModeNumber(h.wire().mode()) == 1);
    }

    void noUnitAtStart()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-absent"});
        QCOMPARE(UnitModeNumber(h.wire().mode()), 0);
        QCOMPARE(h.wire().usbText(), QString("USB OFF"));
        QCOMPARE(h.wire().usbColor(), QColor(255, 0, 0));
        QCOMPARE(h.wire().caption(), QString("QV3 / ZK4500s - No Unit Full V1.25"));
        QElapsedTimer t;
        t.start();
        // A link with no unit must answer at once, not wait out a time-out, and must raise no
        // message.
        QCOMPARE(h.wire().DownLoadCommand("C:20").Shown(), QString("No USB"));
        QVERIFY(t.elapsed() < 1000);
        QVERIFY(h.prompt.messages.isEmpty());
    }

    void removalAndArrival()
    {
        SimHarness h(SimModel::QV3);
        QSignalSpy removed(&h.wire(), &DeviceLink::UnitRemoved);
        QSignalSpy arriving(&h.wire(), &DeviceLink::UnitArriving);
        h.bus().Unplug();
        // Removal is signalled later, so the wait polls until the signal arrives.
        QTRY_COMPARE(removed.count(), 1);
        // After a removal the caption reads "Vimbrola No Unit", which differs from the "QV3 /
        // ZK4500s - No Unit" caption shown when probing finds nothing.
        QCOMPARE(h.wire().caption(), QString("Vimbrola No Unit Full V1.25"));
        QCOMPARE(h.wire().usbText(), QString("USB OFF"));
        QCOMPARE(h.wire().info1Caption(), QString("System NOT Connected"));
        QVERIFY(!h.wire().USBState(ConnectionState::Ask));
        // The removal leaves the mode as it was; commands then fail at once.
        QCOMPARE(UnitModeNumber(h.wire().mode()), 2);
        QCOMPARE(h.wire().DownLoadCommand("C:21").Shown(), QString("No USB"));

        h.bus().PlugIn();
        QTRY_COMPARE(arriving.count(), 1);
        QCOMPARE(UnitModeNumber(h.wire().mode()), 2);
        QCOMPARE(h.wire().caption(), QString("QV3 Full V1.25"));
        // "0301" is the QV3's firmware, so the unit that came back answers normally.
        QCOMPARE(h.wire().DownLoadCommand("C:21").Shown(), QString("0301"));
    }

    void usbStateZeroOnlyAnswers()
    {
        SimHarness h(SimModel::ZK4500s);
        QSignalSpy display(&h.wire(), &DeviceLink::ConnectionDisplayChanged);
        // Asking reports the state but emits no display change.
        QVERIFY(h.wire().USBState(ConnectionState::Ask));
        QCOMPARE(display.count(), 0);
        // Setting Busy returns false and switches all three displays to their busy texts and
        // colour.
        QVERIFY(!h.wire().USBState(ConnectionState::Busy));
        QCOMPARE(h.wire().usbText(), QString("USB BUSY"));
        QCOMPARE(h.wire().usbColor(), QColor(255, 128, 128));
        QCOMPARE(h.wire().info1Caption(), QString("System BUSY"));
    }

    void commandFrame()
    {
        SimHarness h(SimModel::ZK4500s);
        h.unit().ClearReceived();
        h.wire().DownLoadCommand("C:420").Shown();
        const QStringList frames = Frames(h.unit(), 0x02);
        // A frame is always 128 characters: "C:420" has 5, so 123 blanks follow.
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.first().size(), 128);
        QCOMPARE(frames.first(), QString("C:420") + QString(123, ' '));

        // A 128-character command fills the frame with no blank added.
        SimHarness q(SimModel::QV3);
        // 4 + 124 characters fill the frame exactly.
        const QString full = "C:99" + QString(124, 'x');
        q.unit().ClearReceived();
        q.wire().DownLoadCommand(full).Shown();
        QCOMPARE(Frames(q.unit(), 0x01), QStringList{full});
    }

    void tooLongCommandIsRefused()
    {
        SimHarness h(SimModel::ZK4500s);
        h.unit().ClearReceived();
        // 4 + 125 = 129 characters is one too many: nothing goes out, the result starts with FAIL,
        // and one message names the 128 limit.
        const QString result = h.wire().DownLoadCommand("C:99" + QString(125, 'x')).Shown();
        QVERIFY(result.startsWith("FAIL"));
        QVERIFY(Frames(h.unit(), 0x02).isEmpty());
        QCOMPARE(h.prompt.messages.size(), 1);
        QVERIFY(h.prompt.messages.first().contains("128"));
    }

    void replyTexts_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("result");
        // The "OK :" prefix is stripped and the rest is the result.
        QTest::newRow("data") << QByteArray("OK :1234") << "1234";
        QTest::newRow("empty") << QByteArray("OK :") << "";
        // A refusal is shown whole, prefix included.
        QTest::newRow("refused") << QByteArray("FAIL :60") << "FAIL :60";
        // A reply of three bytes, shorter than the "OK :" prefix, becomes a bare "FAIL".
        QTest::newRow("three bytes") << QByteArray("OK ") << "FAIL";
        // Bytes above 0x7f come through unchanged as Latin-1 characters.
        QTest::newRow("high byte") << QByteArray("OK :\xe9t\xe9") << QString::fromLatin1("\xe9t\xe9");
    }
    void replyTexts()
    {
        QFETCH(QByteArray, reply);
        SimHarness h(SimModel::ZK4500s);
        h.unit().AddCommand("C:99", [reply](const QByteArray &, SimResponder &out) { out.RawReply(reply); });
        QFETCH(QString, result);
        QCOMPARE(h.wire().DownLoadCommand("C:99").Shown(), result);
    }

    // Reply text goes into boxes, messages, terminals and reports in one
    // visible form: every byte that is not printable ASCII is escaped, none
    // is dropped; messages cut it short without splitting an escape.
    void visibleReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("visible");
        QTest::addColumn<QString>("printable");
        QTest::newRow("plain") << "FAIL :60" << "FAIL :60" << "FAIL :60";
        QTest::newRow("zeros of a time-out") << QString("FAIL") + QString(4, QChar(0)) << "FAIL\\x00\\x00\\x00\\x00"
                                             << "FAIL\\x00\\x00\\x00\\x00";
        QTest::newRow("terminal escape") << "FAIL\x1b]0;x\x07\x1b[2J" << "FAIL\\x1b]0;x\\x07\\x1b[2J"
                                         << "FAIL\\x1b]0;x\\x07\\x1b[2J";
        QTest::newRow("high bytes") << QString::fromLatin1("FAIL\xff\xcbO") << "FAIL\\xff\\xcbO" << "FAIL\\xff\\xcbO";
        // A real backslash is doubled, so the literal text "a\x00" cannot be mistaken for an
        // escaped zero byte.
        QTest::newRow("backslash stays told apart") << "a\\x00" << "a\\\\x00" << "a\\\\x00";
        // Visible keeps the full length; Printable cuts to 40 characters.
        QTest::newRow("cut at 40") << QString(50, QLatin1Char('7')) << QString(50, QLatin1Char('7'))
                                   << QString(40, QLatin1Char('7'));
        // 38 digits and the zero byte's 4-character escape make 42. A cut at 40 would split the
        // escape, so the whole escape goes and 38 remain.
        QTest::newRow("escape not split") << QString(38, QLatin1Char('7')) + QChar(0) << QString(38, QLatin1Char('7')) + "\\x00"
                                          << QString(38, QLatin1Char('7'));
    }
    void visibleReplies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, visible);
        QFETCH(QString, printable);
        QCOMPARE(ReplyText::Visible(reply), visible);
        QCOMPARE(ReplyText::Printable(reply), printable);
    }

    void timeoutGivesFail()
    {
        // The fault spec names a kind and a command; here C:20 never gets a reply.
        SimHarness h(SimModel::ZK4500s, {"--sim-fault", "no-reply,C:20"});
        h.wire().CommandTimeoutMs = 300;
        // The last buffer received before was "OK :0220" (8 bytes): the
        // time-out result carries that many zero characters, as the unit's
        // own program does.
        QCOMPARE(h.wire().DownLoadCommand("C:21").Shown(), QString("0220"));
        QElapsedTimer t;
        t.start();
        const QString r = h.wire().DownLoadCommand("C:20").Shown();
        // 250 rather than 300 leaves slack for timer granularity.
        QVERIFY(t.elapsed() >= 250);
        // 8 characters in all: "FAIL" and 8 - 4 = 4 zero characters.
        QCOMPARE(r, QString("FAIL") + QString(4, QChar(0)));
    }

    void faultReplies()
    {
        // Each spec has a kind, a command and a trailing 1; the last check shows each fault played
        // once.
        SimHarness h(SimModel::QV3, {"--sim-fault", "garbage,C:20,1", "--sim-fault", "short,C:26,1"});
        QVERIFY(h.wire().DownLoadCommand("C:20").Shown().startsWith("FAIL"));
        // A short reply decodes like the three-byte row of replyTexts: a bare "FAIL".
        QCOMPARE(h.wire().DownLoadCommand("C:26").Shown(), QString("FAIL"));
        // Each fault was played once only.
        QCOMPARE(h.wire().DownLoadCommand("C:26").Shown(), QString("03"));
    }

    void removalMidExchange()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-fault", "remove,C:25"});
        // With a 60 s limit, only the removal can end the wait within the 30 s checked below.
        h.wire().CommandTimeoutMs = 60000;
        QSignalSpy removed(&h.wire(), &DeviceLink::UnitRemoved);
        QElapsedTimer t;
        t.start();
        const QString r = h.wire().DownLoadCommand("C:25").Shown();
        // The wait ends with the removal, not with the time limit.
        QVERIFY(t.elapsed() < 30000);
        QVERIFY(r.startsWith("FAIL"));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(h.wire().DownLoadCommand("C:25").Shown(), QString("No USB"));
    }

    void twoBuffersInOneEvent()
    {
        SimHarness h(SimModel::QV3);
        h.unit().AddCommand("C:98", [](const QByteArray &, SimResponder &out) {
            out.RawReply("OK :first");
            out.RawReply("OK :2nd");
        });
        // Placing the buffer offset at 10 makes the positions checkable: 10 + 9 bytes of "OK
        // :first" + 7 of "OK :2nd" = 26.
        h.wire().setRxOffset(10);
        // The command's reply is the first buffer after it; the second is a
        // report of the unit's own, kept for whoever waits for one.
        const CommandResult r = h.wire().DownLoadCommand("C:98");
        QCOMPARE(r.Shown(), QString("first"));
        QCOMPARE(r.reply, QByteArray("OK :first"));
        // rxCount is 7, the size of the last buffer read.
        QCOMPARE(h.wire().rxCount(), 7);
        QCOMPARE(h.wire().fileRxBuffer().mid(10, 16), QByteArray("OK :firstOK :2nd"));
        QCOMPARE(h.wire().rxOffset(), 26);
        // The second buffer echoes the first one's characters again.
        QVERIFY(h.debug.text().contains("OK :first\r\nOK :firstOK :2nd\r\n"));
        // The second buffer was kept and is handed to the next wait for a reply.
        QCOMPARE(h.wire().AwaitReply(100).Shown(), QString("2nd"));
    }

    // The flash's "0000" and its progress reports in one read: the reply is
    // the "0000", the reports follow in order, none is lost or repeated.
    void reportsTogetherWithTheReply()
    {
        // 30 ms of latency lets the four replies arrive together in one read.
        SimHarness h(SimModel::ZK4500s, {"--sim-latency", "30"});
        h.unit().AddCommand("C:98", [](const QByteArray &, SimResponder &out) {
            out.Reply(QStringLiteral("0000"));
            out.Reply(QStringLiteral("A000"));
            out.Reply(QStringLiteral("0001"));
            out.Reply(QStringLiteral("FFFF"));
        });
        // Twenty runs make it likely that any split of replies across reads shows up as a lost or
        // repeated report.
        for (int run = 0; run < 20; ++run) {
            QCOMPARE(h.wire().DownLoadCommand("C:98").Shown(), QString("0000"));
            QStringList reports;
            // The first wait allows 500 ms and each later wait 50 ms; the loop ends at the first
            // wait that gets no answer.
            for (CommandResult r = h.wire().AwaitReply(500); r.answered(); r = h.wire().AwaitReply(50))
                reports << r.Shown();
            QCOMPARE(reports, (QStringList{"A000", "0001", "FFFF"}));
        }
    }

    // After a time-out nothing goes out until the reply pipe has been quiet
    // for the settling time, counted from the time-out and from each late
    // reply: a unit that always answers late gets every command timed out.
    void lateRepliesNeverAnswerTheNextCommand()
    {
        // Every reply comes 250 ms late, past the 100 ms time-out, and needs 250 ms of quiet
        // before the next command.
        SimHarness h(SimModel::ZK4500s, {"--sim-latency", "250"});
        h.wire().CommandTimeoutMs = 100;
        h.wire().SettleMs = 250;
        QElapsedTimer t;
        t.start();
        for (const char *command : {"C:22", "C:21", "C:22", "C:21"})
            QCOMPARE(h.wire().DownLoadCommand(command).status, CommandResult::Status::TimedOut);
        // Each late reply (250 ms after its command) held the next command
        // back for another 250 ms of quiet.
        QVERIFY2(t.elapsed() >= 3 * 400 + 100, qPrintable(QString::number(t.elapsed())));
        // In time again, every command has its own reply.
        h.unit().SetLatencyMs(0);
        // The serial and firmware come back in the right order, so no stale late reply was taken
        // as an answer.
        QCOMPARE(h.wire().DownLoadCommand("C:22").Shown(), QString("35012345"));
        QCOMPARE(h.wire().DownLoadCommand("C:21").Shown(), QString("0220"));
    }

    // A unit that never falls quiet after a time-out gets no command at all.
    void aUnitThatKeepsTalkingGetsNoCommand()
    {
        SimHarness h(SimModel::ZK4500s);
        h.unit().AddCommand("C:98", [](const QByteArray &, SimResponder &out) {
            for (int i = 1; i <= 40; ++i)
                out.Reply(QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')), 100 + 20 * i);
        });
        h.wire().CommandTimeoutMs = 50;
        h.wire().SettleMs = 100;
        // The quiet of 100 ms never comes within the 300 ms limit, so the next command gives up
        // without being sent.
        h.wire().SettleLimitMs = 300;
        QCOMPARE(h.wire().DownLoadCommand("C:98").status, CommandResult::Status::TimedOut);
        h.unit().ClearReceived();
        QCOMPARE(h.wire().DownLoadCommand("C:21").status, CommandResult::Status::TimedOut);
        QVERIFY(h.unit().ReceivedCommands().isEmpty());
        // Once it is quiet, commands go out again.
        QTest::qWait(700);
        QCOMPARE(h.wire().DownLoadCommand("C:21").Shown(), QString("0220"));
    }

    // An acknowledged reply of another form than the command's answer is
    // nonsense: never done, never shown as a value.
    void nonsenseReply_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        // The status travels as an int so the data table can hold it.
        const int done = int(CommandResult::Status::Done);
        const int nonsense = int(CommandResult::Status::Nonsense);
        const int refused = int(CommandResult::Status::Refused);
        QTest::newRow("serial") << "C:22" << QByteArray("OK :35012345") << done << "35012345";
        // A reply acknowledged with OK but having a firmware version's form is marked Nonsense. It
        // is shown with a FAIL prefix, never as a serial.
        QTest::newRow("firmware version as serial") << "C:22" << QByteArray("OK :0220") << nonsense
                                                    << "FAIL answered nonsense: \"0220\"";
        QTest::newRow("refusal stays a refusal") << "C:22" << QByteArray("FAIL :60") << refused << "FAIL :60";
        QTest::newRow("flash report as the end of the transfer") << "C:56" << QByteArray("OK :FFFF") << done << "FFFF";
        QTest::newRow("serial as the end of the transfer") << "C:56" << QByteArray("OK :35012345") << nonsense
                                                           << "FAIL answered nonsense: \"35012345\"";
        QTest::newRow("unchecked command") << "C:99" << QByteArray("OK :anything") << done << "anything";
    }
    void nonsenseReply()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, reply);
        SimHarness h(SimModel::ZK4500s);
        h.unit().AddCommand(command.toLatin1(), [reply](const QByteArray &, SimResponder &out) { out.RawReply(reply); });
        // This goes through the session rather than the bare link, because form checks and the
        // unit's recorded facts live there.
        const CommandResult r = h.session->Command(command);
        QTEST(int(r.status), "status");
        QTEST(r.Shown(), "shown");
        QCOMPARE(r.ok(), r.status == CommandResult::Status::Done);
        // A serial number the unit did not give is never taken as its own.
        if (command == "C:22")
            QCOMPARE(h.session->facts().serialKnown(), r.ok());
    }

    // Which replies have the form of which command's answer.
    void replyForms_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("fits");
        QTest::newRow("serial") << "C:22" << "35012345" << true;
        QTest::newRow("serial, firmware version") << "C:22" << "0220" << false;
        // A serial is eight digits; blanks or a ninth digit fail the form.
        QTest::newRow("serial, blanks") << "C:22" << "        " << false;
        QTest::newRow("serial, nine digits") << "C:22" << "350123456" << false;
        QTest::newRow("firmware") << "C:21" << "0220" << true;
        QTest::newRow("firmware, serial") << "C:21" << "35012345" << false;
        // Four zero characters, as a time-out leaves them, are not a firmware version.
        QTest::newRow("firmware, zeros") << "C:21" << QString(4, QChar(0)) << false;
        QTest::newRow("clock") << "C:25" << "05/03/11 09:08:03" << true;
        // Trailing blanks after the clock's day/month/year and time fields are accepted.
        QTest::newRow("clock, padded") << "C:25" << "05/03/11 09:08:03  " << true;
        QTest::newRow("clock, serial") << "C:25" << "35012345" << false;
        QTest::newRow("clock, slashes moved") << "C:25" << "2011/03/05 09:08" << false;
        // C:35 takes up to 40 characters; 41 is rejected.
        QTest::newRow("taxi and user text") << "C:35" << QString(40, ' ') << true;
        // A short taxi number and no user text come as fewer characters;
        // more than the two fields is another command's answer.
        QTest::newRow("taxi and user text, short") << "C:35" << "TX 12" << true;
        QTest::newRow("taxi and user text, too long") << "C:35" << QString(41, 'X') << false;
        QTest::newRow("directory page") << "C:5501" << "56" + QString(56 * 18, 'x') << true;
        // Some replies may be empty on a bulk unit, because the data comes another way.
        QTest::newRow("directory page, bulk unit") << "C:5500" << "" << true;
        QTest::newRow("directory page, no count") << "C:5501" << "A000" << false;
        QTest::newRow("end of transfer") << "C:56" << "0000" << true;
        // The end-of-transfer form accepts any four-character code such as "0002", not only
        // "0000".
        QTest::newRow("end of transfer, damaged") << "C:56" << "0002" << true;
        QTest::newRow("end of transfer, clock") << "C:56" << "05/03/11 09:08:03" << false;
        QTest::newRow("start of transfer, unchecked") << "C:5600000040000000004660" << "anything" << true;
        QTest::newRow("checksums") << "C:50" << "0000A1B20000C3D4" << true;
        QTest::newRow("checksums, version") << "C:50" << "0220" << false;
        QTest::newRow("checksums, text") << "C:50" << "1 COPY FAILED..." << false;
        QTest::newRow("card values") << "C:46" << "1A2B3C4D0301" << true;
        QTest::newRow("card values, short") << "C:46" << "0301" << false;
        // One blank among the sixteen characters breaks the all-hex form.
        QTest::newRow("voltages") << "C:05" << "000C0005000300 1E" << false;
        QTest::newRow("voltages, sixteen hex") << "C:05" << "000C00050003001E" << true;
        QTest::newRow("chip id") << "C:02" << "00EC0076" << true;
        QTest::newRow("chip id, text") << "C:02" << "TVP5150A" << false;
        QTest::newRow("picture size") << "C:5400000012" << "00A3F0" << true;
        QTest::newRow("picture size, bulk unit") << "C:5400000012" << "" << true;
        QTest::newRow("picture size, serial's form") << "C:5400000012" << "35 12345" << false;
        QTest::newRow("picture block, unchecked") << "C:54#" << "B0001" << true;
        QTest::newRow("register") << "C:3809" << "81" << true;
        QTest::newRow("register, text") << "C:380A" << "ON" << false;
        // Commands without a known form accept any data.
        QTest::newRow("processor, unchecked") << "C:20" << "LPC2148-0402" << true;
        QTest::newRow("config, unchecked") << "C:33" << "0220" << true;
    }
    void replyForms()
    {
        QFETCH(QString, command);
        QFETCH(QString, data);
        QTEST(ReplyForm::Fits(command, data), "fits");
        // Every checked command says what it expects.
        if (!ReplyForm::Fits(command, data))
            QVERIFY(!ReplyForm::Expected(command).isEmpty());
    }

    void debugEcho()
    {
        SimHarness h(SimModel::ZK4500s);
        h.debug.clear();
        h.wire().DownLoadCommand("C:21").Shown();
        // "OK :0220\r\n" is 10 characters; the quiet call with true adds no echo.
        QCOMPARE(h.debug.text(), QString("OK :0220\r\n"));
        h.wire().DownLoadCommand("C:21", true);
        QCOMPARE(h.debug.text(), QString("OK :0220\r\n"));
        // Quiet or not, a text that would reach the limit empties the window.
        h.debug.clear();
        // Limit - 9 + 10 = Limit + 1, so even a quiet call clears the window.
        h.debug.append(QString(DebugLog::Limit - 9, 'x'));
        h.wire().DownLoadCommand("C:21", true);
        QCOMPARE(h.debug.text(), QString());
        // Limit - 11 + 10 = Limit - 1 still fits and is appended; the next 10 characters would
        // pass the limit and clear it.
        h.debug.append(QString(DebugLog::Limit - 11, 'x'));
        h.wire().DownLoadCommand("C:21").Shown();
        QCOMPARE(h.debug.text().size(), DebugLog::Limit - 1);
        h.wire().DownLoadCommand("C:21").Shown();
        QCOMPARE(h.debug.text(), QString());
    }

    void qv3PauseAfterEveryCommand()
    {
        SimHarness h(SimModel::QV3);
        // The pause after each QV3 command applies even when the unit is gone and the answer is
        // "No USB".
        h.wire().Qv3PauseMs = 40;
        h.bus().Unplug();
        QTRY_VERIFY(!h.wire().connected());
        QElapsedTimer t;
        t.start();
        QCOMPARE(h.wire().DownLoadCommand("C:20").Shown(), QString("No USB"));
        // 35 rather than 40 leaves slack for timer granularity.
        QVERIFY(t.elapsed() >= 35);
    }

    void switchOff()
    {
        SimHarness h(SimModel::ZK4500s);
        QSignalSpy removed(&h.wire(), &DeviceLink::UnitRemoved);
        // C:420 makes the simulated ZK4500s switch off, so a removal follows.
        h.wire().DownLoadCommand("C:420");
        QTRY_COMPARE(removed.count(), 1);
        QCOMPARE(h.wire().DownLoadCommand("C:420").Shown(), QString("No USB"));
    }

    void sendFileOnce()
    {
        SimHarness h(SimModel::ZK4500s);
        QList<QByteArray> got;
        // Endpoint 0x04 is where the file data goes out.
        h.unit().AddDataHandler(0x04, [&got](const QByteArray &data, SimResponder &) { got << data; });
        const QByteArray file(32768, 'z');
        // 32768 bytes must arrive as a single piece with no message raised, and the out transfer
        // must have ended by the time SendFile returns.
        QVERIFY(h.wire().SendFile(file, 2000));
        QVERIFY(!h.wire().fileOutActive());
        // Delivery to the handler happens later, so the test lets events run first.
        QTest::qWait(50);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got.first(), file);
        QVERIFY(h.prompt.messages.isEmpty());
    }

    void fileInReceiveFile()
    {
        SimHarness h(SimModel::ZK4500s);
        const QByteArray data(1000, '\x5a');
        h.unit().AddCommand("C:97", [data](const QByteArray &, SimResponder &out) {
            // The command is answered first; then 1000 bytes come in on the file pipe.
            out.Reply();
            out.FileIn(data);
        });
        QSignalSpy received(&h.wire(), &DeviceLink::FileDataReceived);
        h.wire().DownLoadCommand("C:97");
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(h.wire().fileRxCount(), 1000);
        QFile f(h.wire().ReceiveFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        // The file is always 70001 bytes: the 1000 received bytes, then 70001 - 1000 = 69001 zero
        // bytes.
        QCOMPARE(written.size(), 70001);
        QCOMPARE(written.left(1000), data);
        QCOMPARE(written.mid(1000), QByteArray(69001, '\0'));
    }

    void bootLoader()
    {
        SimHarness h(SimModel::ZK4500sBoot);
        QCOMPARE(UnitModeNumber(h.wire().mode()), 3);
        QVERIFY(h.wire().BootFileAwaited());
        // A missing file is reported and nothing is sent.
        h.wire().ChooseBootFile("usb_boot_01.bin");
        QCOMPARE(h.prompt.messages, QStringList{"File does not exist!"});
        QVERIFY(!h.wire().outActive());

        SimHarness b(SimModel::ZK4500sBoot);
        // The boot file must sit in the harness folder under the chosen name; its 3000 bytes are
        // what gets sent.
        QFile boot(b.folder() + "/usb_boot_02.bin");
        QVERIFY(boot.open(QIODevice::WriteOnly));
        boot.write(QByteArray(3000, '\x42'));
        boot.close();
        QSignalSpy arriving(&b.wire(), &DeviceLink::UnitArriving);
        b.wire().ChooseBootFile("usb_boot_02.bin");
        QVERIFY(b.prompt.messages.isEmpty());
        // The loader runs the code: it leaves and comes back as a ZK4500s.
        QTRY_COMPARE_WITH_TIMEOUT(arriving.count(), 1, 3000);
        QCOMPARE(UnitModeNumber(b.wire().mode()), 1);
        QCOMPARE(b.wire().caption(), QString("ZK4500s - Full V1.25"));
        QCOMPARE(b.wire().DownLoadCommand("C:21").Shown(), QString("0220"));
        QVERIFY(b.prompt.messages.isEmpty());
    }
};

QTEST_MAIN(TestDeviceLink)
#include "tst_devicelink.moc"
