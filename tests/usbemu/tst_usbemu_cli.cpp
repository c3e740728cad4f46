/*
 * Runs the command-line program as a child process against a simulated unit presented on an
 * emulated USB bus, then checks its printed output and exit code. Each test builds a UsbEmulator
 * with simulator options for the wanted model and keeps it alive while RunCli waits for the child.
 * Afterwards the test can inspect what the unit received through WithUnit. Every test is skipped
 * while the preload problem recorded in main holds text.
 */
#include "device/emu/EmuPreload.h"
#include "device/emu/UsbEmulator.h"
#include "tests/support/CliRunner.h"
#include "tests/support/SimHarness.h"
#include "tests/usbemu/LinkRig.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {
// Set by EmuPreload::Ensure in main; init skips each test while it holds text.
QString g_preloadProblem;
}

// vimbrola-cli as a child process, unchanged, on the emulated USB bus: the
// child inherits umockdev's preload and this process answers its ioctls.
class TestUsbEmuCli : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Points the child at the test's temporary folder and at the vendor:product id the emulator
    // presents, so only the emulated unit is opened.
    QStringList Base() const { return {"--folder", m_dir.path(), "--usb-id", EmulatedId().toString()}; }

    // The unit is on the bus only as long as the returned emulator lives, so callers hold it
    // across RunCli.
    std::unique_ptr<UsbEmulator> Emulator(SimModel model, const QStringList &args = {})
    {
        auto emulator = std::make_unique<UsbEmulator>(MakeSimOptions(model, args), EmulatedId());
        return emulator;
    }

private Q_SLOTS:
    void init()
    {
        if (!g_preloadProblem.isEmpty())
            QSKIP(qPrintable("umockdev's preload cannot be used: " + g_preloadProblem));
    }

    void probe_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("expected");
        // The expected output is the unit's mode number on one line and the window caption on the
        // next.
        QTest::newRow("zk4500s") << "zk4500s" << "1\nZK4500s - Full V1.25\n";
        QTest::newRow("qv3") << "qv3" << "2\nQV3 Full V1.25\n";
        QTest::newRow("zk4500s-boot") << "zk4500s-boot" << "3\nZK4500s - Boot Full V1.25\n";
        QTest::newRow("qv3-boot") << "qv3-boot" << "4\nQV3 Boot Full V1.25\n";
    }
    void probe()
    {
        QFETCH(QString, model);
        SimModel m;
        QVERIFY(ParseSimModel(model, &m));
        auto emulator = Emulator(m);
        QVERIFY2(emulator->error().isEmpty(), qPrintable(emulator->error()));
        const CliResult r = RunCli(Base() << "probe", 30000);
        QVERIFY2(r.finished, qPrintable(r.err));
        QCOMPARE(r.exitCode, 0);
        QFETCH(QString, expected);
        QCOMPARE(r.out, expected);
    }

    void sendOverTheBus()
    {
        auto emulator = Emulator(SimModel::QV3, {"--sim-serial", "36001234"});
        CliResult r = RunCli(Base() << "send" << "C:22", 30000);
        // --sim-serial sets what C:22 returns, so the serial printed by the child shows the
        // command reached the unit.
        QCOMPARE(r.out, QString("36001234\n"));
        QCOMPARE(r.exitCode, 0);
        // The emulator really carried it: the unit saw the frame on 0x01.
        bool seen = false;
        // The frame is the 4-byte command padded with 124 blanks to 128 bytes.
        emulator->WithUnit([&](SimUnit &unit) {
            for (const auto &w : unit.Received())
                seen = seen || (w.first == 0x01 && w.second == "C:22" + QByteArray(124, ' '));
        });
        QVERIFY(seen);
        // A non-zero ioctl count shows the emulator answered the child's calls.
        QVERIFY(emulator->ioctls() > 0);
    }

    void refusedCommand()
    {
        auto emulator = Emulator(SimModel::ZK4500s, {"--sim-new-unit"});
        const CliResult r = RunCli(Base() << "send" << "C:22", 30000);
        // A new unit refuses C:22; the refusal text is printed as it came and the exit code is
        // non-zero.
        QCOMPARE(r.out, QString("FAIL :60\n"));
        QVERIFY(r.exitCode != 0);
    }

    void noUnitPluggedIn()
    {
        auto emulator = Emulator(SimModel::ZK4500s, {"--sim-absent"});
        const CliResult r = RunCli(Base() << "send" << "C:20", 30000);
        QVERIFY(r.finished);
        // The child must still finish and print No USB rather than wait on a unit that is not
        // there.
        QCOMPARE(r.out, QString("No USB\n"));
        QVERIFY(r.exitCode != 0);
    }

    void otherIdIsNotOpened()
    {
        // No unit is found: probe fails and says why, in the words the
        // window's debug text has.
        auto emulator = Emulator(SimModel::ZK4500s);
        const CliResult r = RunCli({"--folder", m_dir.path(), "--usb-id", "f055:0001", "probe"}, 30000);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString("0\nQV3 / ZK4500s - No Unit Full V1.25\n"));
        QVERIFY2(r.err.contains("No unit found on USB"), qPrintable(r.err));
        QVERIFY2(r.err.contains("No device with the USB id f055:0001 is on the bus."), qPrintable(r.err));
    }

    void infoExitCode_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("text");
        QTest::newRow("zk4500s") << "zk4500s" << QStringList() << 0 << "Serial No.: 35012345";
        QTest::newRow("no serial number yet") << "qv3" << QStringList{"--sim-new-unit"} << 0 << "Serial No.: not set";
        // A QV3 boot loader answers commands: read as the window's tab reads it.
        QTest::newRow("qv3 boot loader") << "qv3-boot" << QStringList() << 0 << "Firmware Version: 0301";
        // Unlike the QV3 boot loader row, the ZK4500s boot loader row expects exit code 1.
        QTest::newRow("zk4500s boot loader") << "zk4500s-boot" << QStringList() << 1 << "waits in its boot loader";
        // The garbage fault on C:26 makes the CPU Version line read FAIL and the exit code 1.
        QTest::newRow("garbage") << "zk4500s" << QStringList{"--sim-fault", "garbage,C:26"} << 1 << "CPU Version: FAIL";
        QTest::newRow("absent") << "zk4500s" << QStringList{"--sim-absent"} << 1 << "No unit found on USB";
    }
    void infoExitCode()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, sim);
        SimModel m;
        QVERIFY(ParseSimModel(model, &m));
        auto emulator = Emulator(m, sim);
        const CliResult r = RunCli(Base() << "info", 60000);
        QVERIFY(r.finished);
        QFETCH(int, exitCode);
        QFETCH(QString, text);
        QVERIFY2(r.exitCode == exitCode, qPrintable(r.out + r.err));
        QVERIFY2((r.out + r.err).contains(text), qPrintable(r.out + r.err));
        // Every output character must be printable ASCII or a newline, whatever the unit sent.
        for (const QChar c : r.out + r.err)
            QVERIFY(c == QLatin1Char('\n') || (c.unicode() >= 0x20 && c.unicode() < 0x7F));
    }

    void bootCodeOverTheBus()
    {
        auto emulator = Emulator(SimModel::ZK4500sBoot);
        QTemporaryDir other;
        QFile boot(other.filePath("usb_boot_03.bin"));
        QVERIFY(boot.open(QIODevice::WriteOnly));
        boot.write(QByteArray(3000, '\x42'));
        boot.close();
        // The boot file lies outside the program folder and is passed by its full path.
        const CliResult r = RunCli(Base() << "boot" << boot.fileName(), 30000);
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        QCOMPARE(r.out, QString("1\nZK4500s - Full V1.25\n"));
        QByteArray code;
        emulator->WithUnit([&](SimUnit &unit) {
            for (const auto &w : unit.Received())
                if (w.first == 0x06)
                    code = w.second;
        });
        // Only the last frame on 0x06 is kept; it must equal the 3000-byte file, so the code
        // reached the unit whole.
        QCOMPARE(code, QByteArray(3000, '\x42'));
    }

    void jsonOverTheBus()
    {
        auto emulator = Emulator(SimModel::QV3, {"--sim-serial", "36001234"});
        const CliResult r = RunCli(Base() << "info" << "--json", 30000);
        QCOMPARE(r.exitCode, 0);
        const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(doc.value("ok").toBool(), true);
        QCOMPARE(doc.value("mode").toInt(), 2);
        QStringList values;
        for (const QJsonValue &box : doc.value("boxes").toArray())
            values << box.toObject().value("value").toString();
        // The serial set with --sim-serial must appear as the value of one of the boxes in the
        // JSON output.
        QVERIFY2(values.contains("36001234"), qPrintable(r.out));
    }
};

int main(int argc, char **argv)
{
    EmuPreload::Ensure(argv, &g_preloadProblem);
    QCoreApplication app(argc, argv);
    TestUsbEmuCli test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_usbemu_cli.moc"
