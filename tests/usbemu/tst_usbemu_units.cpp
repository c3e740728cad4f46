/*
 * Checks that two emulated units on one emulated USB bus can be listed, chosen, downloaded from at
 * the same time and plugged in and out, going through the real libusb backend and the command-line
 * program. init builds a fresh pair of UsbEmulator instances for each test, the second joined to
 * the first's bus with the number 2, which the program lists as place 1-2. cleanup tears them down
 * again. main calls EmuPreload::Ensure before anything else, and any problem it reports is kept in
 * g_preloadProblem so that every test skips. Downloaded results are checked against what the
 * simulated units store, which Stored reads back.
 */
#include "device/EventWait.h"
#include "device/UnitSession.h"
#include "device/emu/EmuPreload.h"
#include "device/emu/UsbEmulator.h"
#include "device/libusb/LibusbBackend.h"
#include "device/sim/SimPictures.h"
#include "device/sim/SimUnit.h"
#include "pictures/Manifest.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/SimHarness.h"
#include "tests/usbemu/LinkRig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Filled by EmuPreload::Ensure in main. Empty means the preload is usable; otherwise init skips
// each test with this text.
QString g_preloadProblem;

QByteArray Read(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields empty bytes, so it compares unequal to any non-empty
    // expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What one emulated unit stores: file name part (serial + number) to bytes.
QMap<QString, QByteArray> Stored(UsbEmulator &emulator, const QString &serial)
{
    // Keys are the serial, a space and the file number padded to 8 digits. For example, serial
    // 35012345 and number 7 give "35012345 00000007", which is the serial length plus 9
    // characters, the same prefix twoDownloadsAtOnce cuts from saved file names.
    QMap<QString, QByteArray> stored;
    emulator.WithUnit([&](SimUnit &unit) {
        const SimPictures &store = *unit.Module<SimPictures>();
        for (const SimPictures::Picture &p : store.pictures)
            stored.insert(serial + ' ' + QString::number(p.fileNumber).rightJustified(8, '0'), store.Bytes(p));
    });
    return stored;
}
}

// Two units on one emulated USB bus, reached through the real libusb path.
class TestUsbEmuUnits : public QObject
{
    Q_OBJECT

    std::unique_ptr<UsbEmulator> m_first;
    std::unique_ptr<UsbEmulator> m_second;

    // Shared arguments that point the program at a folder and at the emulated USB id. Callers
    // append the rest with <<.
    QStringList Base(const QString &folder) const { return {"--folder", folder, "--usb-id", EmulatedId().toString()}; }

private Q_SLOTS:
    void init()
    {
        if (!g_preloadProblem.isEmpty())
            QSKIP(qPrintable("umockdev's preload cannot be used: " + g_preloadProblem));
        // Seeds and picture counts are fixed, so the expected outputs below depend on these
        // options.
        m_first = std::make_unique<UsbEmulator>(
            MakeSimOptions(SimModel::ZK4500s, {"--sim-serial", "35012345", "--sim-pictures", "6", "--sim-seed", "3",
                                               "--sim-picture-size", "20000:140000"}),
            EmulatedId());
        QVERIFY2(m_first->error().isEmpty(), qPrintable(m_first->error()));
        // Passing the first emulator and 2 puts this unit on the same bus, where it appears as
        // 1-2.
        m_second = std::make_unique<UsbEmulator>(
            MakeSimOptions(SimModel::QV3, {"--sim-serial", "36001234", "--sim-pictures", "6", "--sim-seed", "4",
                                           "--sim-picture-size", "3000:12000"}),
            EmulatedId(), *m_first, 2);
        QVERIFY2(m_second->error().isEmpty(), qPrintable(m_second->error()));
    }
    void cleanup()
    {
        // The second unit is dropped before the first because it was built on the first one's bus.
        m_second.reset();
        m_first.reset();
    }

    void unitsListsBoth()
    {
        QTemporaryDir dir;
        // Each listed line is tab-separated: place, model, serial and a four-digit code, in place
        // order.
        const CliResult r = RunCli(Base(dir.path()) << "units", 60000);
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.out, QString("1-1\tZK4500s\t35012345\t0220\n"
                                "1-2\tQV3\t36001234\t0301\n"));
        // Without a choice nothing is opened for work.
        const CliResult refused = RunCli(Base(dir.path()) << "send" << "C:22", 60000);
        // With two units and no --unit the program refuses with exit code 2 and names both places,
        // so the user can choose.
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains("1-1") && refused.err.contains("1-2"), qPrintable(refused.err));
    }

    // A unit another program works with is listed as busy and left alone.
    void claimedUnitIsBusy()
    {
        QTemporaryDir dir;
        ScriptedPrompt prompt;
        DebugLog debug;
        // This process claims 1-2 itself, so the separate program run below finds that unit
        // already taken.
        LibusbBackend backend({EmulatedId()});
        backend.SelectUnit(QStringLiteral("1-2"));
        UnitSession session(backend, prompt, debug, dir.path());
        QVERIFY(session.CreateInstances());
        session.Probe();
        QVERIFY(session.connected());
        const CliResult r = RunCli(Base(dir.path()) << "units", 60000);
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.err));
        // A busy unit cannot be opened, so its serial and code are shown as '-' and a reason is
        // added.
        QCOMPARE(r.out, QString("1-1\tZK4500s\t35012345\t0220\n"
                                "1-2\tQV3\t-\t-\tbusy: claimed by another program\n"));
        const CliResult other = RunCli(Base(dir.path()) << "--unit" << "36001234" << "send" << "C:22", 60000);
        // Exit code 1 here is distinct from the code 2 returned when no unit has been chosen.
        QCOMPARE(other.exitCode, 1);
        QVERIFY2(other.err.contains("in use by another program"), qPrintable(other.err));
        session.Release();
    }

    // One vimbrola-cli per unit, both at once, into one program folder.
    void twoDownloadsAtOnce()
    {
        QTemporaryDir dir;
        const QMap<QString, QString> serials{{"1-1", "35012345"}, {"1-2", "36001234"}};
        // Both processes are started before either is waited on, so the two downloads overlap.
        QProcess processes[2];
        int i = 0;
        // QMap iterates in key order, so index 0 is always 1-1 and index 1 is 1-2. The second loop
        // relies on that to pair each process with its serial.
        for (auto it = serials.cbegin(); it != serials.cend(); ++it, ++i) {
            processes[i].start(CliPath(), Base(dir.path()) << "--unit" << it.key() << "download");
            QVERIFY(processes[i].waitForStarted(10000));
        }
        for (QProcess &p : processes) {
            QVERIFY(p.waitForFinished(120000));
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                     qPrintable(QString::fromUtf8(p.readAllStandardError())));
        }

        QMap<QString, QByteArray> expected = Stored(*m_first, "35012345");
        // The two maps cannot collide, because every key starts with its own unit's serial.
        expected.insert(Stored(*m_second, "36001234"));
        i = 0;
        QSet<QString> saved;
        for (auto it = serials.cbegin(); it != serials.cend(); ++it, ++i) {
            // Each unit's pictures go into their own SNo<serial> subfolder of the shared folder.
            const QString folder = dir.path() + "/SNo" + it.value();
            // The program prints one saved path per line on standard output.
            const QStringList paths = QString::fromUtf8(processes[i].readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            QCOMPARE(paths.size(), 6);
            const QMap<QString, QString> manifest = Manifest::Read(folder);
            QCOMPARE(manifest.size(), 6);
            for (const QString &path : paths) {
                const QString name = QFileInfo(path).fileName();
                QCOMPARE(QFileInfo(path).path(), folder);
                // For example, serial 36001234 (8 characters) takes 17 characters, giving
                // "36001234 00000003".
                const QString key = name.left(it.value().size() + 9);
                QVERIFY2(expected.contains(key), qPrintable(name));
                QVERIFY2(Read(path) == expected.value(key), qPrintable(path));
                // The manifest maps each saved file name to the SHA-256 of its bytes.
                QCOMPARE(manifest.value(name), Manifest::Sha256(expected.value(key)));
                saved << name;
            }
            // Exactly six .jpg files must exist, so no stray or duplicate files are left behind.
            QCOMPARE(QDir(folder).entryList({"*.jpg"}, QDir::Files).size(), 6);
        }

        // One whole line per saved picture, each naming its own unit.
        const QStringList lines = QString::fromUtf8(Read(dir.filePath("audit.log"))).split('\n', Qt::SkipEmptyParts);
        // Both processes write to one audit.log at the top folder: 6 pictures times 2 units gives
        // 12 lines.
        QCOMPARE(lines.size(), 12);
        QSet<QString> logged;
        for (const QString &line : lines) {
            const QStringList fields = line.split('\t');
            QCOMPARE(fields.size(), 9);
            QCOMPARE(fields[1], QString("picture downloaded"));
            // Field 3 holds the serial and field 5 the file name, which must begin with that
            // serial and a space. Field 6 is the hash.
            QVERIFY2(fields[5].startsWith(fields[3] + ' '), qPrintable(line));
            QCOMPARE(fields[6], Manifest::Sha256(expected.value(fields[5].left(fields[3].size() + 9))));
            logged << fields[5];
        }
        // Because both are sets, this shows each saved file was logged and nothing else was.
        QCOMPARE(logged, saved);
    }

    // Units whose USB descriptor carries their serial number are chosen by
    // it without being asked anything.
    void serialFromTheDescriptor()
    {
        // Replaces the emulators with ones whose USB descriptor reports the serial. They use
        // default picture options.
        cleanup();
        m_first = std::make_unique<UsbEmulator>(
            MakeSimOptions(SimModel::ZK4500s, {"--sim-serial", "35012345", "--sim-usb-serial", "35012345"}), EmulatedId());
        m_second = std::make_unique<UsbEmulator>(
            MakeSimOptions(SimModel::QV3, {"--sim-serial", "36001234", "--sim-usb-serial", "36001234"}), EmulatedId(),
            *m_first, 2);
        QVERIFY2(m_second->error().isEmpty(), qPrintable(m_second->error()));
        QTemporaryDir dir;
        const CliResult r = RunCli(Base(dir.path()) << "--unit" << "36001234" << "send" << "C:21", 60000);
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.err));
        // 0301 matches the code listed for the QV3 unit.
        QCOMPARE(r.out, QString("0301\n"));
        // No command reached the first unit, so the serial was taken from the descriptor rather
        // than by asking each unit.
        m_first->WithUnit([](SimUnit &unit) { QVERIFY(unit.Received().empty()); });
        m_second->WithUnit([](SimUnit &unit) { QCOMPARE(unit.ReceivedCommands(), QStringList({"C:21"})); });
    }

    // A session on one unit does not notice another unit arriving or leaving.
    void otherUnitComingAndGoing()
    {
        QTemporaryDir dir;
        ScriptedPrompt prompt;
        DebugLog debug;
        LibusbBackend backend({EmulatedId()});
        int busChanges = 0;
        // Counts bus change notifications from the backend, independent of the session's own
        // signals.
        backend.BusChanged = [&] { ++busChanges; };
        backend.SelectUnit(QStringLiteral("1-1"));
        {
            UnitSession session(backend, prompt, debug, dir.path());
            session.setCommandTimeoutMs(5000);
            QVERIFY(session.CreateInstances());
            session.Probe();
            QCOMPARE(session.facts().place, QString("1-1"));
            QSignalSpy arriving(&session, &UnitSession::UnitArriving);
            QSignalSpy removed(&session, &UnitSession::UnitRemoved);

            m_second->Unplug();
            // The backend's unit list follows the unplug and plug-in of the other unit.
            QTRY_COMPARE_WITH_TIMEOUT(backend.Units().size(), 1, 5000);
            m_second->PlugIn();
            QTRY_COMPARE_WITH_TIMEOUT(backend.Units().size(), 2, 5000);
            // At least one change for the unplug and one for the plug-in.
            QTRY_VERIFY_WITH_TIMEOUT(busChanges >= 2, 5000);
            // Gives any late signal time to arrive before checking that none came.
            EventWait::Pause(200);
            QCOMPARE(arriving.count(), 0);
            QCOMPARE(removed.count(), 0);
            // The session still talks to its own unit, and C:22 replies with its serial.
            QCOMPARE(session.Command("C:22").text, QString("35012345"));

            // Its own unit leaving and coming back is seen.
            m_first->Unplug();
            // Unplugging its own unit raises UnitRemoved. Plugging it in again raises
            // UnitArriving, and the session stays at place 1-1.
            QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 5000);
            m_first->PlugIn();
            QTRY_COMPARE_WITH_TIMEOUT(arriving.count(), 1, 5000);
            QCOMPARE(session.facts().place, QString("1-1"));
            QCOMPARE(session.Command("C:22").text, QString("35012345"));
            // The claim is released before the session and backend go out of scope.
            session.Release();
        }
    }
};

int main(int argc, char **argv)
{
    // Must run before QCoreApplication is created. If the preload cannot be used, the reason is
    // stored instead of the program stopping.
    EmuPreload::Ensure(argv, &g_preloadProblem);
    QCoreApplication app(argc, argv);
    TestUsbEmuUnits test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_usbemu_units.moc"
