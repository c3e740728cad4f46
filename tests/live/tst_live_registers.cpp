/*
 * Tests VideoRegisterPanel against a simulated ZK4500s unit: bank captions, reading registers into
 * text boxes, tick boxes and sliders, and writing changed controls back. Fixture builds a
 * SimHarness, puts the panel on its session and clears the unit's command log, so Sent() lists
 * only commands the test causes; camera() reaches the simulated register array. Reads go out as
 * "C:38" plus the register number, and writes as "C:37" plus register and hex value. Edits only
 * set pending flags, and writes leave only when SendPendingWrites runs, in a fixed order. Failed
 * replies and non-numeric box text must produce no write.
 */
#include "device/sim/SimLive.h"
#include "live/VideoRegisterPanel.h"
#include "tests/support/SimHarness.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using Bank = VideoRegisterPanel::Bank;
// Lets the Bank enum be held in a QVariant.
Q_DECLARE_METATYPE(VideoRegisterPanel::Bank)

// The commands the simulated unit received since the last Clear.
static QStringList Sent(SimUnit &unit)
{
    return unit.ReceivedCommands();
}

struct Fixture
{
    // simArgs reach SimHarness as option strings, such as the fault and latency settings used
    // below.
    explicit Fixture(const QStringList &simArgs = {})
        : sim(SimModel::ZK4500s, simArgs)
        , panel(*sim.session)
    {
        // Clearing here means commands caused by building the harness and panel are not counted by
        // Sent().
        sim.unit().ClearReceived();
    }
    SimLive &camera() { return *sim.unit().Module<SimLive>(); }
    QStringList Sent() { return ::Sent(sim.unit()); }
    SimHarness sim;
    VideoRegisterPanel panel;
};

class TestLiveRegisters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionsAndHeadings()
    {
        Fixture f;
        QCOMPARE(f.panel.port(Bank::Port9).heading, QString("Port 9"));
        QCOMPARE(f.panel.port(Bank::Port9).captions[7], QString("BYPS"));
        QCOMPARE(f.panel.port(Bank::Port9).captions[0], QString("APER0"));
        QCOMPARE(f.panel.port(Bank::Port8).captions[4], QString("Check1"));
        QCOMPARE(f.panel.port(Bank::Port3).captions[7], QString("Check1"));
        QCOMPARE(f.panel.port(Bank::Port3).captions[1], QString("GAI28"));
        QCOMPARE(f.panel.port(Bank::Port2).captions[6], QString("FUSE0"));
        QCOMPARE(f.panel.TxtADCbright, QString("Text4"));
        QCOMPARE(f.panel.port(Bank::Port2).text, QString("0"));
    }

    void readVideoRegisters()
    {
        Fixture f;
        auto &regs = f.camera().registers;
        regs[0x09] = 0x81;
        regs[0x08] = 0x00;
        regs[0x03] = 0xFF;
        regs[0x02] = 0xC0;
        regs[0x0A] = 0x80;
        regs[0x0B] = 0x00;
        f.panel.ReadVideoRegisters();
        // The slider registers 0A and 0B are read first, then the banks 09, 08, 03 and 02.
        QCOMPARE(f.Sent(), QStringList({"C:380A", "C:380B", "C:3809", "C:3808", "C:3803", "C:3802"}));

        // Reply 81: "BYPS" and "APER0" checked, 129 in the box.
        const RegisterBank &p9 = f.panel.port(Bank::Port9);
        // 0x81 = 129 has bits 0 and 7 set, so only ticks 0 and 7 are checked.
        QCOMPARE(p9.text, QString("129"));
        for (int k = 0; k < 8; ++k)
            QCOMPARE(p9.ticks[k], k == 0 || k == 7);
        QCOMPARE(f.panel.port(Bank::Port3).text, QString("255"));
        QCOMPARE(f.panel.port(Bank::Port2).text, QString("192"));

        // A slider that moves shows its value; one that stays keeps the reply text.
        QCOMPARE(f.panel.sldrADCbright, 128);
        QCOMPARE(f.panel.TxtADCbright, QString("128"));
        QCOMPARE(f.panel.sldrADCcont, 0);
        // Contrast read 0x00, the slider's starting value, so its box keeps the raw reply text
        // "00" rather than "0".
        QCOMPARE(f.panel.TxtADCCont, QString("00"));

        // Controls that changed are written back after the next picture.
        QVERIFY(f.panel.BrightPending);
        QVERIFY(!f.panel.ContrastPending);
        QVERIFY(f.panel.port(Bank::Port9).pending);
        QVERIFY(!f.panel.port(Bank::Port8).pending);
        f.sim.unit().ClearReceived();
        f.panel.SendPendingWrites();
        // Only controls whose value differs from the start are written; Port 8 and contrast read 0
        // and stay out. The write order is brightness, Port 9, Port 2, Port 3.
        QCOMPARE(f.Sent(), QStringList({"C:370A80", "C:370981", "C:3702C0", "C:3703FF"}));
        QVERIFY(!f.panel.BrightPending && !f.panel.port(Bank::Port9).pending);
    }

    void parseRegisterReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("two digits") << "81" << true << 0x81;
        QTest::newRow("lower case") << "a8" << true << 0xA8;
        // Only the last two characters are parsed, so "0A7F" gives 0x7F.
        QTest::newRow("longer reply, last two count") << "0A7F" << true << 0x7F;
        QTest::newRow("no usb") << "No USB" << false << 0;
        // A FAIL reply is rejected even though its last two characters are hex digits.
        QTest::newRow("fail ending in digits") << "FAIL :60" << false << 0;
        QTest::newRow("one digit") << "5" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("not hex") << "G1" << false << 0;
    }
    void parseRegisterReply()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(int, value);
        int v = -1;
        QCOMPARE(VideoRegisterPanel::ParseRegisterReply(reply, &v), ok);
        if (ok)
            QCOMPARE(v, value);
        // RegisterValue yields 0 for every reply that ParseRegisterReply rejects.
        QCOMPARE(VideoRegisterPanel::RegisterValue(reply), value);
    }

    void failedReadShowsZeroButWritesNothing()
    {
        // These faults make the reads of registers 09, 0A and 0B fail.
        Fixture f({"--sim-fault", "garbage,C:3809,1", "--sim-fault", "garbage,C:380A,1", "--sim-fault", "garbage,C:380B,1"});
        f.panel.SetBrightness(60);
        f.panel.SetTick(Bank::Port9, 2, true);
        // Tick 2 alone on an empty bank gives 2^2 = 4.
        QCOMPARE(f.panel.port(Bank::Port9).text, QString("4"));
        // After the failed reads, the controls show 0 and their pending flags are dropped, so the
        // earlier edits are discarded rather than written.
        f.panel.ReadVideoRegisters();
        // The slider moved back to 0, so its box shows the number.
        QCOMPARE(f.panel.TxtADCbright, QString("0"));
        QCOMPARE(f.panel.sldrADCbright, 0);
        QCOMPARE(f.panel.port(Bank::Port9).text, QString("0"));
        QCOMPARE(f.panel.port(Bank::Port9).ticks[2], false);
        // A slider that stays at 0 keeps the failed reply text.
        QVERIFY(f.panel.TxtADCCont.startsWith("FAIL"));
        QVERIFY(!f.panel.BrightPending);
        QVERIFY(!f.panel.port(Bank::Port9).pending);
        f.sim.unit().ClearReceived();
        f.panel.SendPendingWrites();
        for (const QString &cmd : f.Sent())
            QVERIFY2(!cmd.startsWith("C:370A") && !cmd.startsWith("C:3709"), qPrintable(cmd));
    }

    void bitClicks()
    {
        Fixture f;
        // 0xC0 = 192 has bits 6 and 7 set.
        f.camera().registers[0x02] = 0xC0;
        f.panel.ReadVideoRegisters();
        // Sending what the read left pending starts the checks below with Port 2 not pending.
        f.panel.SendPendingWrites();
        RegisterBank &p2 = f.panel.port(Bank::Port2);
        QCOMPARE(p2.text, QString("192"));
        QVERIFY(!p2.pending);

        f.panel.SetTick(Bank::Port2, 3, true);
        // Bit 3 adds 8: 192 + 8 = 200, and unticking subtracts it again.
        QCOMPARE(p2.text, QString("200"));
        QVERIFY(p2.pending);
        f.panel.SetTick(Bank::Port2, 3, false);
        QCOMPARE(p2.text, QString("192"));

        // Setting a box to the state it already has is no click.
        p2.pending = false;
        // Bit 7 is already set in 192, so neither the value nor the pending flag changes.
        f.panel.SetTick(Bank::Port2, 7, true);
        QVERIFY(!p2.pending);
        QCOMPARE(p2.text, QString("192"));

        // The click works from the number in the box, as typed.
        f.panel.SetPortText(Bank::Port2, "1");
        f.panel.SetTick(Bank::Port2, 4, true);
        // Typed "1" plus bit 4 (16) gives 17, so the click works from the box text, not from the
        // tick states.
        QCOMPARE(p2.text, QString("17"));
    }

    void fixedSets_data()
    {
        QTest::addColumn<bool>("test");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<int>("port8");
        QTest::newRow("Load Defaults") << false
                                       << QStringList{"C:3702C0", "C:370333", "C:370888", "C:370901", "C:370A80", "C:370B47"}
                                       << 0x88;
        QTest::newRow("Load Test") << true
                                   << QStringList{"C:370286", "C:370320", "C:3708a8", "C:370965", "C:370A64", "C:370B56"}
                                   << 0xA8;
    }
    void fixedSets()
    {
        QFETCH(bool, test);
        QFETCH(QStringList, writes);
        QFETCH(int, port8);
        Fixture f;
        // Zeroing the registers means the values checked afterwards can only come from the load.
        f.camera().registers.fill(0);
        if (test)
            f.panel.LoadTest();
        else
            f.panel.LoadDefaults();
        const QStringList reads{"C:380A", "C:380B", "C:3809", "C:3808", "C:3803", "C:3802"};
        // Both loads write six fixed values in register order 02, 03, 08, 09, 0A, 0B, then read
        // all six back in the usual read order. The test set writes Port 8's value in lower case
        // ("a8"), and it still reads back as 168.
        QCOMPARE(f.Sent(), writes + reads);
        QCOMPARE(f.panel.port(Bank::Port8).text, QString::number(port8));
        QCOMPARE(f.camera().registers[0x08], quint8(port8));
    }

    void pendingWritesOrderAndFormat()
    {
        Fixture f;
        f.panel.SetContrast(128);
        f.panel.SetBrightness(5);
        f.panel.SetTick(Bank::Port3, 5, true);
        f.panel.SetTick(Bank::Port2, 0, true);
        f.panel.SetTick(Bank::Port8, 1, true);
        f.panel.SetTick(Bank::Port9, 6, true);
        f.panel.SetTick(Bank::Port9, 6, false);
        f.panel.SendPendingWrites();
        // The order is fixed as contrast, brightness, Port 9, Port 8, Port 2, Port 3, whatever
        // order the edits came in. Values are hex without padding, so 5 goes out as "5". Port 9,
        // ticked and unticked back to 0, is still written as "0" because it stays pending.
        const QStringList expected{"C:370B80", "C:370A5", "C:37090", "C:37082", "C:37021", "C:370320"};
        QCOMPARE(f.Sent(), expected);
        f.sim.unit().ClearReceived();
        f.panel.SendPendingWrites();
        // Everything was sent, so a second call has nothing to send.
        QVERIFY(f.Sent().isEmpty());
    }

    void twoSliderMovesSendOneWrite()
    {
        Fixture f;
        f.panel.SetBrightness(100);
        f.panel.SetBrightness(128);
        QCOMPARE(f.panel.TxtADCbright, QString("128"));
        // Slider moves only set the pending flag; the single write carries the latest value, 128 =
        // 0x80.
        QVERIFY(f.Sent().isEmpty());
        f.panel.SendPendingWrites();
        QCOMPARE(f.Sent(), QStringList{"C:370A80"});
        QCOMPARE(f.camera().registers[0x0A], quint8(0x80));
    }

    void changeDuringAWriteStaysPending()
    {
        // The unit answers with a delay, so the timer below fires while the write is still
        // outstanding.
        Fixture f({"--sim-latency", "40"});
        f.panel.SetBrightness(50);
        // The move to 77 lands during the write of 50 (0x32); it must stay pending and go out on
        // the next call as 0x4D.
        QTimer::singleShot(10, &f.panel, [&] { f.panel.SetBrightness(77); });
        f.panel.SendPendingWrites();
        QCOMPARE(f.Sent(), QStringList{"C:370A32"});
        QVERIFY(f.panel.BrightPending);
        f.panel.SendPendingWrites();
        QCOMPARE(f.Sent(), QStringList({"C:370A32", "C:370A4D"}));
    }

    void valueBoxText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("number") << "200" << true << 200;
        // Blanks around the number are ignored, but only plain decimal 0..255 is accepted, as the
        // rows below show.
        QTest::newRow("blanks around") << " 12 " << true << 12;
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("too large") << "256" << false << 0;
        QTest::newRow("negative") << "-1" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("digits then letters") << "12ab" << false << 0;
        QTest::newRow("hex prefix") << "0x10" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }
    void valueBoxText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        RegisterBank bank;
        bank.text = text;
        int v = -1;
        QCOMPARE(bank.Value(&v), valid);
        // valid() must agree with Value().
        QCOMPARE(bank.valid(), valid);
        if (valid)
            QCOMPARE(v, value);
    }

    void textThatIsNotANumberSendsNothing()
    {
        Fixture f;
        QSignalSpy notices(&f.panel, &VideoRegisterPanel::Notice);
        // Pending from a click, then the box is overtyped before the next picture.
        f.panel.SetTick(Bank::Port8, 0, true);
        f.panel.SetTick(Bank::Port3, 0, true);
        // Port 8 is now pending, but its text is not a number.
        f.panel.SetPortText(Bank::Port8, "abc");
        f.panel.SendPendingWrites();
        // Port 3 still goes out (bit 0 gives 1). Port 8 is skipped, one Notice names it, and its
        // pending flag is dropped.
        QCOMPARE(f.Sent(), QStringList{"C:37031"});
        QCOMPARE(notices.count(), 1);
        QVERIFY(notices.at(0).at(0).toString().contains("Port 8"));
        QVERIFY(!f.panel.port(Bank::Port8).pending);

        // A click on a bank whose box holds no number changes nothing else.
        f.panel.SetTick(Bank::Port8, 1, true);
        // A click on a box holding no number raises another Notice and leaves the text and pending
        // flag as they were.
        QCOMPARE(notices.count(), 2);
        QCOMPARE(f.panel.port(Bank::Port8).text, QString("abc"));
        QVERIFY(!f.panel.port(Bank::Port8).pending);
        f.sim.unit().ClearReceived();
        f.panel.SendPendingWrites();
        QVERIFY(f.Sent().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLiveRegisters)
#include "tst_live_registers.moc"
