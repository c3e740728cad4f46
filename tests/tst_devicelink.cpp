#include "device/EventWait.h"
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
        QTest::newRow("zk4500s") << "zk4500s" << "" << 1 << 1 << "ZK4500s - Full V1.25";
        QTest::newRow("qv3") << "qv3" << "" << 2 << 1 << "QV3 Full V1.25";
        QTest::newRow("zk4500s boot") << "zk4500s-boot" << "" << 3 << 2 << "ZK4500s - Boot Full V1.25";
        QTest::newRow("qv3 boot") << "qv3-boot" << "" << 4 << 1 << "QV3 Boot Full V1.25";
        QTest::newRow("only 0x01") << "qv3" << "01" << 0 << 1 << "QV3 / ZK4500s - No Unit Full V1.25";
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
        if (!endpoints.isEmpty())
            args << "--sim-endpoints" << endpoints;
        SimHarness h(m, args);
        QFETCH(int, unitMode);
        QFETCH(int, pipeSetup);
        QFETCH(QString, caption);
        QCOMPARE(int(h.link->UnitMode), unitMode);
        QCOMPARE(int(h.link->PipeSetup), pipeSetup);
        QCOMPARE(h.link->Caption, caption);
        // Whatever the layout, an open unit shows "USB OK" on green.
        QCOMPARE(h.link->TxtUSBText, QString("USB OK"));
        QCOMPARE(h.link->TxtUSBColor, QColor(0, 255, 0));
        QCOMPARE(h.link->TxtInfo1Caption, QString("System Connected"));
        QVERIFY(h.prompt.messages.isEmpty());
        QCOMPARE(h.link->InActive, h.link->UnitMode == 1 || h.link->UnitMode == 2 || h.link->UnitMode == 4);
        QCOMPARE(h.link->FileInActive, h.link->UnitMode == 1);
    }

    void noUnitAtStart()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-absent"});
        QCOMPARE(int(h.link->UnitMode), 0);
        QCOMPARE(h.link->TxtUSBText, QString("USB OFF"));
        QCOMPARE(h.link->TxtUSBColor, QColor(255, 0, 0));
        QCOMPARE(h.link->Caption, QString("QV3 / ZK4500s - No Unit Full V1.25"));
        QElapsedTimer t;
        t.start();
        QCOMPARE(h.link->DownLoadCommand("C:20"), QString("No USB"));
        QVERIFY(t.elapsed() < 1000);
        QVERIFY(h.prompt.messages.isEmpty());
    }

    void removalAndArrival()
    {
        SimHarness h(SimModel::QV3);
        QSignalSpy removed(h.link.get(), &DeviceLink::UnitRemoved);
        QSignalSpy arriving(h.link.get(), &DeviceLink::UnitArriving);
        h.bus().Unplug();
        QTRY_COMPARE(removed.count(), 1);
        QCOMPARE(h.link->Caption, QString("Vimbrola No Unit Full V1.25"));
        QCOMPARE(h.link->TxtUSBText, QString("USB OFF"));
        QCOMPARE(h.link->TxtInfo1Caption, QString("System NOT Connected"));
        QVERIFY(!h.link->USBState(0));
        // The removal leaves the mode as it was; commands then fail at once.
        QCOMPARE(int(h.link->UnitMode), 2);
        QCOMPARE(h.link->DownLoadCommand("C:21"), QString("No USB"));

        h.bus().PlugIn();
        QTRY_COMPARE(arriving.count(), 1);
        QCOMPARE(int(h.link->UnitMode), 2);
        QCOMPARE(h.link->Caption, QString("QV3 Full V1.25"));
        QCOMPARE(h.link->DownLoadCommand("C:21"), QString("0301"));
    }

    void usbStateZeroOnlyAnswers()
    {
        SimHarness h(SimModel::ZK4500s);
        QSignalSpy display(h.link.get(), &DeviceLink::ConnectionDisplayChanged);
        QVERIFY(h.link->USBState(0));
        QCOMPARE(display.count(), 0);
        QVERIFY(!h.link->USBState(3));
        QCOMPARE(h.link->TxtUSBText, QString("USB BUSY"));
        QCOMPARE(h.link->TxtUSBColor, QColor(255, 128, 128));
        QCOMPARE(h.link->TxtInfo1Caption, QString("System BUSY"));
    }

    void commandFrame()
    {
        SimHarness h(SimModel::ZK4500s);
        h.unit().ClearReceived();
        h.link->DownLoadCommand("C:420");
        const QStringList frames = Frames(h.unit(), 0x02);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.first().size(), 128);
        QCOMPARE(frames.first(), QString("C:420") + QString(123, ' '));

        // A 128-character command fills the frame with no blank added.
        SimHarness q(SimModel::QV3);
        const QString full = "C:99" + QString(124, 'x');
        q.unit().ClearReceived();
        q.link->DownLoadCommand(full);
        QCOMPARE(Frames(q.unit(), 0x01), QStringList{full});
    }

    void tooLongCommandIsRefused()
    {
        SimHarness h(SimModel::ZK4500s);
        h.unit().ClearReceived();
        const QString result = h.link->DownLoadCommand("C:99" + QString(125, 'x'));
        QVERIFY(result.startsWith("FAIL"));
        QVERIFY(Frames(h.unit(), 0x02).isEmpty());
        QCOMPARE(h.prompt.messages.size(), 1);
        QVERIFY(h.prompt.messages.first().contains("128"));
    }

    void replyTexts_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("result");
        QTest::newRow("data") << QByteArray("OK :1234") << "1234";
        QTest::newRow("empty") << QByteArray("OK :") << "";
        QTest::newRow("refused") << QByteArray("FAIL :60") << "FAIL :60";
        QTest::newRow("three bytes") << QByteArray("OK ") << "FAIL";
        QTest::newRow("high byte") << QByteArray("OK :\xe9t\xe9") << QString::fromLatin1("\xe9t\xe9");
    }
    void replyTexts()
    {
        QFETCH(QByteArray, reply);
        SimHarness h(SimModel::ZK4500s);
        h.unit().AddCommand("C:99", [reply](const QByteArray &, SimResponder &out) { out.RawReply(reply); });
        QFETCH(QString, result);
        QCOMPARE(h.link->DownLoadCommand("C:99"), result);
    }

    // Reply text goes into messages and onto terminals cut short and with
    // anything that is not plain printable ASCII replaced.
    void printableReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "FAIL :60" << "FAIL :60";
        QTest::newRow("zeros of a time-out") << QString("FAIL") + QString(4, QChar(0)) << "FAIL";
        QTest::newRow("terminal escape") << "FAIL\x1b]0;x\x07\x1b[2J" << "FAIL?]0;x??[2J";
        QTest::newRow("high bytes") << QString::fromLatin1("FAIL\xff\xcbO") << "FAIL??O";
        QTest::newRow("cut at 40") << QString(50, QLatin1Char('7')) << QString(40, QLatin1Char('7'));
        QTest::newRow("zeros do not count") << QString(30, QChar(0)) + QString(50, QLatin1Char('7'))
                                            << QString(40, QLatin1Char('7'));
    }
    void printableReplies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        QCOMPARE(ReplyText::Printable(reply), shown);
    }

    void timeoutGivesFail()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-fault", "no-reply,C:20"});
        h.link->CommandTimeoutMs = 300;
        // The last buffer received before was "OK :0220" (8 bytes): the
        // time-out result carries that many zero characters, as the unit's
        // own program does.
        QCOMPARE(h.link->DownLoadCommand("C:21"), QString("0220"));
        QElapsedTimer t;
        t.start();
        const QString r = h.link->DownLoadCommand("C:20");
        QVERIFY(t.elapsed() >= 250);
        QCOMPARE(r, QString("FAIL") + QString(4, QChar(0)));
    }

    void faultReplies()
    {
        SimHarness h(SimModel::QV3, {"--sim-fault", "garbage,C:20,1", "--sim-fault", "short,C:26,1"});
        QVERIFY(h.link->DownLoadCommand("C:20").startsWith("FAIL"));
        QCOMPARE(h.link->DownLoadCommand("C:26"), QString("FAIL"));
        // Each fault was played once only.
        QCOMPARE(h.link->DownLoadCommand("C:26"), QString("03"));
    }

    void removalMidExchange()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-fault", "remove,C:25"});
        h.link->CommandTimeoutMs = 60000;
        QSignalSpy removed(h.link.get(), &DeviceLink::UnitRemoved);
        QElapsedTimer t;
        t.start();
        const QString r = h.link->DownLoadCommand("C:25");
        // The wait ends with the removal, not with the time limit.
        QVERIFY(t.elapsed() < 30000);
        QVERIFY(r.startsWith("FAIL"));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(h.link->DownLoadCommand("C:25"), QString("No USB"));
    }

    void twoBuffersInOneEvent()
    {
        SimHarness h(SimModel::QV3);
        h.unit().AddCommand("C:98", [](const QByteArray &, SimResponder &out) {
            out.RawReply("OK :first");
            out.RawReply("OK :2nd");
        });
        h.link->RxOffset = 10;
        QCOMPARE(h.link->DownLoadCommand("C:98"), QString("2nd"));
        QCOMPARE(h.link->RxCount, 7);
        QCOMPARE(h.link->FileRxBuffer.mid(10, 16), QByteArray("OK :firstOK :2nd"));
        QCOMPARE(h.link->RxOffset, 26);
        // The second buffer echoes the first one's characters again.
        QVERIFY(h.debug.text().contains("OK :first\r\nOK :firstOK :2nd\r\n"));
    }

    void debugEcho()
    {
        SimHarness h(SimModel::ZK4500s);
        h.debug.clear();
        h.link->DownLoadCommand("C:21");
        QCOMPARE(h.debug.text(), QString("OK :0220\r\n"));
        h.link->QuietRx = true;
        h.link->DownLoadCommand("C:21");
        QCOMPARE(h.debug.text(), QString("OK :0220\r\n"));
        // Quiet or not, a text that would reach the limit empties the window.
        h.debug.setText(QString(DebugLog::Limit - 9, 'x'));
        h.link->DownLoadCommand("C:21");
        QCOMPARE(h.debug.text(), QString());
        h.link->QuietRx = false;
        h.debug.setText(QString(DebugLog::Limit - 11, 'x'));
        h.link->DownLoadCommand("C:21");
        QCOMPARE(h.debug.text().size(), DebugLog::Limit - 1);
        h.link->DownLoadCommand("C:21");
        QCOMPARE(h.debug.text(), QString());
    }

    void qv3PauseAfterEveryCommand()
    {
        SimHarness h(SimModel::QV3);
        h.link->Qv3PauseMs = 40;
        h.bus().Unplug();
        QTRY_VERIFY(!h.link->UsbConnected);
        QElapsedTimer t;
        t.start();
        QCOMPARE(h.link->DownLoadCommand("C:20"), QString("No USB"));
        QVERIFY(t.elapsed() >= 35);
    }

    void switchOff()
    {
        SimHarness h(SimModel::ZK4500s);
        QSignalSpy removed(h.link.get(), &DeviceLink::UnitRemoved);
        h.link->SwitchOff();
        QTRY_COMPARE(removed.count(), 1);
        QCOMPARE(h.link->DownLoadCommand("C:420"), QString("No USB"));
    }

    void sendFileOnce()
    {
        SimHarness h(SimModel::ZK4500s);
        QList<QByteArray> got;
        h.unit().AddDataHandler(0x04, [&got](const QByteArray &data, SimResponder &) { got << data; });
        h.link->FileTxBuffer = QByteArray(32768, 'z');
        h.link->FileTxLength = 32768;
        h.link->SendFile();
        QVERIFY(h.link->FileOutActive);
        QVERIFY(EventWait::Until([&] { return !h.link->FileOutActive; }, 2000));
        QTest::qWait(50);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got.first(), h.link->FileTxBuffer);
        QVERIFY(h.prompt.messages.isEmpty());
    }

    void fileInReceiveFile()
    {
        SimHarness h(SimModel::ZK4500s);
        const QByteArray data(1000, '\x5a');
        h.unit().AddCommand("C:97", [data](const QByteArray &, SimResponder &out) {
            out.Reply();
            out.FileIn(data);
        });
        h.link->FileRxPending = true;
        h.link->DownLoadCommand("C:97");
        QVERIFY(EventWait::Until([&] { return !h.link->FileRxPending; }, 2000));
        QCOMPARE(h.link->FileRxCount, 1000);
        QFile f(h.link->ReceiveFilePath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        QCOMPARE(written.size(), 70001);
        QCOMPARE(written.left(1000), data);
        QCOMPARE(written.mid(1000), QByteArray(69001, '\0'));
    }

    void bootLoader()
    {
        SimHarness h(SimModel::ZK4500sBoot);
        QCOMPARE(int(h.link->UnitMode), 3);
        QVERIFY(h.link->BootFileAwaited());
        // A missing file is reported and nothing is sent.
        h.link->ChooseBootFile("usb_boot_01.bin");
        QCOMPARE(h.prompt.messages, QStringList{"File does not exist!"});
        QVERIFY(!h.link->OutActive);

        SimHarness b(SimModel::ZK4500sBoot);
        QFile boot(b.folder() + "/usb_boot_02.bin");
        QVERIFY(boot.open(QIODevice::WriteOnly));
        boot.write(QByteArray(3000, '\x42'));
        boot.close();
        QSignalSpy arriving(b.link.get(), &DeviceLink::UnitArriving);
        b.link->ChooseBootFile("usb_boot_02.bin");
        QVERIFY(b.prompt.messages.isEmpty());
        // The loader runs the code: it leaves and comes back as a ZK4500s.
        QTRY_COMPARE_WITH_TIMEOUT(arriving.count(), 1, 3000);
        QCOMPARE(int(b.link->UnitMode), 1);
        QCOMPARE(b.link->Caption, QString("ZK4500s - Full V1.25"));
        QCOMPARE(b.link->DownLoadCommand("C:21"), QString("0220"));
        QVERIFY(b.prompt.messages.isEmpty());
    }
};

QTEST_MAIN(TestDeviceLink)
#include "tst_devicelink.moc"
