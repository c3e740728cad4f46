/*
 * Runs each DeviceLink scenario twice, once over the in-process simulated bus and once through
 * libusb on the emulated USB bus, and expects the same result from both. Every data function
 * yields rows named transport/case whose first column is the transport. Rig reads that column and
 * builds a LinkRig whose session has already probed the unit. Tests change the simulated unit
 * inside WithUnit, then check replies, received frames, signals and the prompt's messages, which
 * must stay empty.
 */
#include "device/EventWait.h"
#include "device/emu/EmuPreload.h"
#include "device/sim/SimUnit.h"
#include "tests/usbemu/LinkRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
QString g_preloadProblem;
}

// The device link's scenarios, each run on the in-process bus and through
// libusb on the emulated USB bus: both must behave the same.
class TestUsbEmuDeviceLink : public QObject
{
    Q_OBJECT

    static void Transports()
    {
        // For tests whose only column is the transport: one sim row and one usb row.
        QTest::addColumn<QString>("transport");
        QTest::newRow("sim") << "sim";
        QTest::newRow("usb") << "usb";
    }

    // Adds the transport column and one row per transport and case name.
    static void Rows(const QStringList &cases, const std::function<void(QTestData &, int)> &fill)
    {
        // The transport value is streamed first, so the caller must have added the transport
        // column before any other; fill then appends the rest of row i.
        for (const char *transport : {"sim", "usb"})
            for (int i = 0; i < cases.size(); ++i)
                fill(QTest::addRow("%s/%s", transport, qPrintable(cases.at(i))) << QString::fromLatin1(transport), i);
    }

    // Reads the transport of the current data row, so it works only inside a test function.
    // Returns null for a usb row when the preload cannot be used. A rig with a problem is still
    // returned, after a warning, so RIG can fail the test with its text.
    std::unique_ptr<LinkRig> Rig(SimModel model, const QStringList &args = {})
    {
        QFETCH(QString, transport);
        if (transport == QLatin1String("usb") && !g_preloadProblem.isEmpty())
            return nullptr;
        auto rig = LinkRig::Make(transport, model, args);
        if (!rig->problem().isEmpty())
            qWarning("emulated bus: %s", qPrintable(rig->problem()));
        return rig;
    }

    // Collects the frames the unit received on one endpoint, as Latin-1 text, in the order
    // Received lists them.
    static QStringList Frames(LinkRig &rig, uint8_t endpoint)
    {
        QStringList frames;
        rig.WithUnit([&](SimUnit &unit) {
            for (const auto &r : unit.Received())
                if (r.first == endpoint)
                    frames << QString::fromLatin1(r.second);
        });
        return frames;
    }

// Expands to statements that may QSKIP or fail and return, so it belongs at the top level of a
// test function, after any QFETCH of row data it needs.
#define RIG(name, ...)                                                              \
    auto name = Rig(__VA_ARGS__);                                                   \
    if (!name)                                                                      \
        QSKIP(qPrintable("umockdev's preload cannot be used: " + g_preloadProblem)); \
    QVERIFY2(name->problem().isEmpty(), qPrintable(name->problem()))

private Q_SLOTS:
    void probe_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("endpoints");
        QTest::addColumn<int>("unitMode");
        QTest::addColumn<int>("pipeSetup");
        QTest::addColumn<QString>("caption");
        // The last two cases give the unit an endpoint list, set by --sim-endpoints, that matches
        // no known layout, so the link must report no unit (mode 0) without prompting the user.
        const QStringList cases = {"zk4500s", "qv3", "zk4500s boot", "qv3 boot", "only 0x01", "unknown layout"};
        Rows(cases, [](QTestData &row, int i) {
            switch (i) {
            // After the model come the endpoint override, the expected mode number, the pipe setup
            // and the caption; only the ZK4500s boot loader uses pipe setup 2.
            case 0: row << "zk4500s" << "" << 1 << 1 << "ZK4500s - Full V1.25"; break;
            case 1: row << "qv3" << "" << 2 << 1 << "QV3 Full V1.25"; break;
            case 2: row << "zk4500s-boot" << "" << 3 << 2 << "ZK4500s - Boot Full V1.25"; break;
            case 3: row << "qv3-boot" << "" << 4 << 1 << "QV3 Boot Full V1.25"; break;
            case 4: row << "qv3" << "01" << 0 << 1 << "QV3 / ZK4500s - No Unit Full V1.25"; break;
            default: row << "zk4500s" << "03,83" << 0 << 1 << "QV3 / ZK4500s - No Unit Full V1.25"; break;
            }
        });
    }
    void probe()
    {
        QFETCH(QString, model);
        QFETCH(QString, endpoints);
        SimModel m;
        QVERIFY(ParseSimModel(model, &m));
        QStringList args;
        if (!endpoints.isEmpty())
            args << "--sim-endpoints" << endpoints;
        RIG(rig, m, args);
        QFETCH(int, unitMode);
        QFETCH(int, pipeSetup);
        QFETCH(QString, caption);
        DeviceLink &link = rig->link();
        QCOMPARE(UnitModeNumber(link.mode()), unitMode);
        QCOMPARE(int(link.pipeSetup()), pipeSetup);
        QCOMPARE(link.caption(), caption);
        QCOMPARE(link.usbText(), QString("USB OK"));
        QCOMPARE(rig->prompt.messages, QStringList());
        // inActive must hold exactly in modes 1, 2 and 4 and fileInActive only in mode 1; C:21 is
        // sent only in modes 1 and 2, where it gives 0220 or 0301.
        QCOMPARE(link.inActive(), UnitModeNumber(link.mode()) == 1 || UnitModeNumber(link.mode()) == 2 || UnitModeNumber(link.mode()) == 4);
        QCOMPARE(link.fileInActive(), UnitModeNumber(link.mode()) == 1);
        if (UnitModeNumber(link.mode()) == 1 || UnitModeNumber(link.mode()) == 2)
            QCOMPARE(link.DownLoadCommand("C:21").Shown(), QString(UnitModeNumber(link.mode()) == 1 ? "0220" : "0301"));
    }

    void noUnit_data() { Transports(); }
    void noUnit()
    {
        RIG(rig, SimModel::ZK4500s, {"--sim-absent"});
        QCOMPARE(UnitModeNumber(rig->link().mode()), 0);
        QCOMPARE(rig->link().usbText(), QString("USB OFF"));
        QElapsedTimer t;
        t.start();
        // No USB must come back at once, well under a second, rather than after a command timeout.
        QCOMPARE(rig->link().DownLoadCommand("C:20").Shown(), QString("No USB"));
        QVERIFY(t.elapsed() < 1000);
        QCOMPARE(rig->prompt.messages, QStringList());
    }

    void replyTexts_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("result");
        const QStringList cases = {"data", "empty", "refused", "three bytes", "one full packet", "long"};
        Rows(cases, [](QTestData &row, int i) {
            switch (i) {
            case 0: row << QByteArray("OK :1234") << "1234"; break;
            case 1: row << QByteArray("OK :") << ""; break;
            case 2: row << QByteArray("FAIL :60") << "FAIL :60"; break;
            // A reply that stops short of OK : shows as FAIL.
            case 3: row << QByteArray("OK ") << "FAIL"; break;
            // Ends on a packet boundary: the unit closes it with an empty packet.
            case 4: row << QByteArray("OK :" + QByteArray(508, 'p')) << QString(508, 'p'); break;
            // A reply many times longer than one packet must be put back together whole.
            default: row << QByteArray("OK :" + QByteArray(20000, 'q')) << QString(20000, 'q'); break;
            }
        });
    }
    void replyTexts()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, result);
        RIG(rig, SimModel::ZK4500s);
        rig->WithUnit([reply](SimUnit &unit) {
            // The handler answers C:99 with the row's bytes exactly as given; the C:21 after it
            // checks that the odd reply left the link in step.
            unit.AddCommand("C:99", [reply](const QByteArray &, SimResponder &out) { out.RawReply(reply); });
        });
        QCOMPARE(rig->link().DownLoadCommand("C:99").Shown(), result);
        QCOMPARE(rig->link().DownLoadCommand("C:21").Shown(), QString("0220"));
        QCOMPARE(rig->prompt.messages, QStringList());
    }

    void commandFrames_data() { Transports(); }
    void commandFrames()
    {
        RIG(rig, SimModel::QV3);
        // Clears the frames left by the probe, so only this test's two commands are compared.
        rig->WithUnit([](SimUnit &unit) { unit.ClearReceived(); });
        rig->link().DownLoadCommand("C:21").Shown();
        // 4 + 124 = 128 characters, a command that already fills the frame, so no blanks are
        // added.
        const QString full = "C:99" + QString(124, 'x');
        rig->link().DownLoadCommand(full).Shown();
        // Each frame goes out exactly once, 128 bytes, blank filled.
        QCOMPARE(Frames(*rig, 0x01), (QStringList{"C:21" + QString(124, ' '), full}));
    }

    void timeout_data() { Transports(); }
    void timeout()
    {
        RIG(rig, SimModel::ZK4500s, {"--sim-fault", "no-reply,C:20"});
        // The short timeout keeps the unanswered C:20 from slowing the test; its Shown text is
        // then FAIL followed by four NUL characters.
        rig->link().CommandTimeoutMs = 300;
        QCOMPARE(rig->link().DownLoadCommand("C:21").Shown(), QString("0220"));
        QCOMPARE(rig->link().DownLoadCommand("C:20").Shown(), QString("FAIL") + QString(4, QChar(0)));
        // The link is still usable afterwards.
        QCOMPARE(rig->link().DownLoadCommand("C:21").Shown(), QString("0220"));
    }

    void twoReplyBuffers_data() { Transports(); }
    void twoReplyBuffers()
    {
        RIG(rig, SimModel::QV3);
        rig->WithUnit([](SimUnit &unit) {
            unit.AddCommand("C:98", [](const QByteArray &, SimResponder &out) {
                // The unit sends two replies, the second delayed by the value 50, and the link
                // must append both to its file receive buffer.
                out.RawReply("OK :first");
                out.RawReply("OK :2nd", 50);
            });
        });
        DeviceLink &link = rig->link();
        link.setRxOffset(10);
        link.DownLoadCommand("C:98").Shown();
        // The offset starts at 10 and grows by each reply: 10 + 9 for OK :first + 7 for OK :2nd =
        // 26; rxCount then holds the 7 of the last reply.
        QVERIFY(EventWait::Until([&] { return link.rxOffset() == 26; }, 2000));
        QCOMPARE(link.fileRxBuffer().mid(10, 16), QByteArray("OK :firstOK :2nd"));
        QCOMPARE(link.rxCount(), 7);
    }

    void fileIn_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("cutOff");
        QTest::addColumn<int>("expected");
        Rows({"1000 bytes", "two buffers", "cut off"}, [](QTestData &row, int i) {
            switch (i) {
            case 0: row << 1000 << false << 1000; break;
            case 1: row << 100000 << false << 100000; break;
            // The unit stops sending: only the buffer it filled arrives.
            default: row << 100000 << true << 63360; break;
            }
        });
    }
    void fileIn()
    {
        QFETCH(int, size);
        QFETCH(bool, cutOff);
        QFETCH(int, expected);
        RIG(rig, SimModel::ZK4500s);
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = static_cast<char>(i * 7 + i / 251);
        rig->WithUnit([data, cutOff](SimUnit &unit) {
            unit.AddCommand("C:97", [data, cutOff](const QByteArray &, SimResponder &out) {
                // Reply answers the command; then the data goes out either whole with FileIn or
                // cut off with FileInPart, as the row says.
                out.Reply();
                if (cutOff)
                    out.FileInPart(data);
                else
                    out.FileIn(data);
            });
        });
        DeviceLink &link = rig->link();
        QByteArray received;
        connect(&link, &DeviceLink::FileDataReceived, this, [&](const QByteArray &part) { received += part; });
        // The command itself shows an empty text; the data arrives afterwards through
        // FileDataReceived.
        QCOMPARE(link.DownLoadCommand("C:97").Shown(), QString());
        QVERIFY(EventWait::Until([&] { return received.size() >= expected; }, 3000));
        // Waits a little longer so that any bytes past expected would arrive and fail the
        // comparison.
        EventWait::Pause(100);
        QCOMPARE(received, data.left(expected));
        // The receive file always holds the whole buffer, the last part first.
        QFile f(link.ReceiveFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        QCOMPARE(written.size(), 70001);
        // Size of the last buffer: the remainder after whole buffers, or a whole buffer when
        // expected is an exact multiple, since a zero remainder means the last buffer was full.
        const int last = expected % DeviceLink::FileInBufSize ? expected % DeviceLink::FileInBufSize : DeviceLink::FileInBufSize;
        data = data.left(expected);
        QCOMPARE(link.fileRxCount(), last);
        QCOMPARE(written.left(last), data.right(last));
        // When all the data fit in one buffer, the bytes after it in the 70001-byte file stay
        // zero.
        if (size < DeviceLink::FileInBufSize)
            QCOMPARE(written.mid(size), QByteArray(70001 - size, '\0'));
    }

    void sendFileOnce_data() { Transports(); }
    void sendFileOnce()
    {
        RIG(rig, SimModel::ZK4500s);
        auto got = std::make_shared<QList<QByteArray>>();
        // Records every write the unit gets on endpoint 0x04; the list is shared because the
        // stored handler keeps its own copy of the pointer.
        rig->WithUnit([got](SimUnit &unit) { unit.AddDataHandler(0x04, [got](const QByteArray &data, SimResponder &) { *got << data; }); });
        DeviceLink &link = rig->link();
        QByteArray file(32768, 'z');
        // One differing byte, so a reordered or altered copy would not compare equal.
        file[100] = 'a';
        QVERIFY(link.SendFile(file, 3000));
        QVERIFY(!link.fileOutActive());
        // Gives any second copy time to arrive before the count is checked.
        QTest::qWait(100);
        QList<QByteArray> copy;
        // The list is copied while the unit is held still, not read while its handler may append.
        rig->WithUnit([&](SimUnit &) { copy = *got; });
        QCOMPARE(copy.size(), 1);
        QCOMPARE(copy.first(), file);
        QCOMPARE(rig->prompt.messages, QStringList());
    }

    void bootLoader_data() { Transports(); }
    void bootLoader()
    {
        RIG(rig, SimModel::ZK4500sBoot);
        DeviceLink &link = rig->link();
        QCOMPARE(UnitModeNumber(link.mode()), 3);
        QVERIFY(link.BootFileAwaited());
        // Boot code placed in the program folder, where ChooseBootFile is given it by name.
        QFile boot(rig->folder() + "/usb_boot_02.bin");
        QVERIFY(boot.open(QIODevice::WriteOnly));
        boot.write(QByteArray(3000, '\x42'));
        boot.close();
        QSignalSpy arriving(&link, &DeviceLink::UnitArriving);
        QSignalSpy removed(&link, &DeviceLink::UnitRemoved);
        link.ChooseBootFile("usb_boot_02.bin");
        // The loader runs the code: it leaves and comes back as a ZK4500s.
        QVERIFY(EventWait::Until([&] { return arriving.count() == 1; }, 5000));
        // The unit leaves once and arrives once, and the new arrival is probed as mode 1.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(UnitModeNumber(link.mode()), 1);
        QCOMPARE(link.caption(), QString("ZK4500s - Full V1.25"));
        QCOMPARE(link.DownLoadCommand("C:21").Shown(), QString("0220"));
        QCOMPARE(rig->prompt.messages, QStringList());
        QByteArray code;
        rig->WithUnit([&](SimUnit &unit) {
            for (const auto &r : unit.Received())
                if (r.first == 0x06)
                    code = r.second;
        });
        // The last frame on 0x06 must equal the file, so the boot code reached the loader whole.
        QCOMPARE(code, QByteArray(3000, '\x42'));
    }

    void removalWhileIdle_data() { Transports(); }
    void removalWhileIdle()
    {
        RIG(rig, SimModel::QV3);
        DeviceLink &link = rig->link();
        QSignalSpy removed(&link, &DeviceLink::UnitRemoved);
        QSignalSpy arriving(&link, &DeviceLink::UnitArriving);
        rig->Unplug();
        QVERIFY(EventWait::Until([&] { return removed.count() == 1; }, 3000));
        // After removal the caption shows no unit and commands answer No USB, yet mode still reads
        // 2, the mode of the unit that left.
        QCOMPARE(link.caption(), QString("Vimbrola No Unit Full V1.25"));
        QCOMPARE(link.usbText(), QString("USB OFF"));
        QCOMPARE(UnitModeNumber(link.mode()), 2);
        QCOMPARE(link.DownLoadCommand("C:21").Shown(), QString("No USB"));

        rig->PlugIn();
        QVERIFY(EventWait::Until([&] { return arriving.count() == 1; }, 3000));
        QCOMPARE(link.caption(), QString("QV3 Full V1.25"));
        QCOMPARE(link.DownLoadCommand("C:21").Shown(), QString("0301"));
        // Plugging in again raises no second removal.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(rig->prompt.messages, QStringList());
    }

    void removalMidExchange_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<bool>("unitLeaves");
        Rows({"unplugged", "unit leaves"}, [](QTestData &row, int i) { row << (i == 1); });
    }
    void removalMidExchange()
    {
        QFETCH(bool, unitLeaves);
        // Either the unit removes itself once on C:25, or a latency of 400 keeps C:25 waiting
        // while a timer unplugs the unit after 100 ms; the 1200 ms timeout bounds both.
        RIG(rig, SimModel::ZK4500s, unitLeaves ? QStringList{"--sim-fault", "remove,C:25,1"} : QStringList{"--sim-latency", "400"});
        DeviceLink &link = rig->link();
        link.CommandTimeoutMs = 1200;
        QSignalSpy removed(&link, &DeviceLink::UnitRemoved);
        QSignalSpy arriving(&link, &DeviceLink::UnitArriving);
        if (!unitLeaves)
            QTimer::singleShot(100, [&] { rig->Unplug(); });
        QVERIFY(link.DownLoadCommand("C:25").Shown().startsWith("FAIL"));
        QCOMPARE(removed.count(), 1);
        // Once the unit is removed, the next C:25 answers No USB.
        QCOMPARE(link.DownLoadCommand("C:25").Shown(), QString("No USB"));
        QCOMPARE(rig->prompt.messages, QStringList());

        // The next arrival is probed afresh and works.
        rig->PlugIn();
        QVERIFY(EventWait::Until([&] { return arriving.count() == 1; }, 3000));
        // The new arrival is a ZK4500s again: mode 1, with both command and file input active.
        QCOMPARE(UnitModeNumber(link.mode()), 1);
        QVERIFY(link.inActive());
        QVERIFY(link.fileInActive());
        QCOMPARE(link.DownLoadCommand("C:21").Shown(), QString("0220"));
        QCOMPARE(rig->prompt.messages, QStringList());
    }

    void switchOff_data() { Transports(); }
    void switchOff()
    {
        RIG(rig, SimModel::ZK4500s);
        QSignalSpy removed(&rig->link(), &DeviceLink::UnitRemoved);
        // C:420 is sent and its result is not shown; the unit then goes away, and the link must
        // report one removal.
        rig->link().DownLoadCommand("C:420");
        QVERIFY(EventWait::Until([&] { return removed.count() == 1; }, 3000));
        QCOMPARE(rig->link().DownLoadCommand("C:420").Shown(), QString("No USB"));
    }
};

int main(int argc, char **argv)
{
    // Records in g_preloadProblem why the preload cannot be used, if it cannot, before the
    // application object exists; Rig then declines usb rows.
    EmuPreload::Ensure(argv, &g_preloadProblem);
    QCoreApplication app(argc, argv);
    TestUsbEmuDeviceLink test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_usbemu_devicelink.moc"
