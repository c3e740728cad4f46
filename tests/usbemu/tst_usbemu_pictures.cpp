/*
 * Tests the Unit tab's picture directory read and picture download against a simulated unit,
 * running each case on the in-process "sim" transport and over libusb on an emulated USB bus, for
 * two models. UnitTab builds the link, reads the unit's identity, then builds the pictures core on
 * top. Its helpers reach into the simulated picture store through WithUnit, so the test can
 * compare what was listed, fetched and saved. The removal tests pull the cable or make the unit
 * leave mid-read or mid-download, then check what stays on disk and that the next arrival works
 * again. The CLI tests run the command-line tool as a child process against a UsbEmulator.
 */
#include "device/EventWait.h"
#include "device/emu/EmuPreload.h"
#include "device/emu/UsbEmulator.h"
#include "device/sim/SimPictures.h"
#include "device/sim/SimUnit.h"
#include "info/UnitInfo.h"
#include "pictures/PictureNames.h"
#include "pictures/UnitPictures.h"
#include "tests/support/CliRunner.h"
#include "tests/support/SimHarness.h"
#include "tests/usbemu/LinkRig.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Set by EmuPreload::Ensure in main. When it is non-empty, the usb rows and both CLI tests are
// skipped, with this text as the reason.
QString g_preloadProblem;

// A link of either transport and the unit's identity on it, made before
// the pictures core that uses them.
struct UnitOnLink
{
    // info is built from the rig's session. This works because rig is declared before info, and
    // members initialise in declaration order.
    explicit UnitOnLink(std::unique_ptr<LinkRig> r)
        : rig(std::move(r))
        , info(rig->session())
    {
    }
    std::unique_ptr<LinkRig> rig;
    UnitInfo info;
};

// The Unit tab's core on a link of either transport, with short time limits.
struct UnitTab : UnitOnLink, UnitPictures
{
    // UnitOnLink is listed before UnitPictures, so rig and info already exist when UnitPictures is
    // given the session and the identity.
    explicit UnitTab(std::unique_ptr<LinkRig> r)
        : UnitOnLink(std::move(r))
        , UnitPictures(rig->session(), info)
    {
        // Three-second waits keep the removal tests short. Those tests add these limits into their
        // elapsed-time bounds.
        fetch.BulkWaitMs = 3000;
        directory.PageWaitMs = 3000;
    }

    UnitSession &session() { return rig->session(); }
    // The records are copied while inside WithUnit, so the test can read them after leaving the
    // unit's context.
    std::vector<SimPictures::Picture> Pictures()
    {
        std::vector<SimPictures::Picture> copy;
        rig->WithUnit([&](SimUnit &unit) { copy = unit.Module<SimPictures>()->pictures; });
        return copy;
    }
    // index must be a valid picture index, since at() throws otherwise. Returns the bytes the
    // simulated unit would send for that picture.
    QByteArray Bytes(int index)
    {
        QByteArray bytes;
        rig->WithUnit([&](SimUnit &unit) {
            const SimPictures &store = *unit.Module<SimPictures>();
            bytes = store.Bytes(store.pictures.at(static_cast<size_t>(index)));
        });
        return bytes;
    }
    // Only the first min(sizes, pictures) records change. For example, three sizes on five
    // pictures leave the last two as they were, and extra sizes are ignored.
    void SetSizes(const QList<int> &sizes)
    {
        rig->WithUnit([&](SimUnit &unit) {
            auto &pictures = unit.Module<SimPictures>()->pictures;
            for (int i = 0; i < sizes.size() && i < static_cast<int>(pictures.size()); ++i)
                pictures[static_cast<size_t>(i)].size = sizes[i];
        });
    }
    // Commands the unit took that begin with prefix.
    int CountSent(const QByteArray &prefix)
    {
        int n = 0;
        rig->WithUnit([&](SimUnit &unit) {
            // The bool from startsWith adds 0 or 1 for each received command.
            for (const auto &w : unit.Received())
                n += SimUnit::CommandText(w.second).startsWith(prefix);
        });
        return n;
    }
    // Called before an action so that CountSent counts only the commands that action caused.
    void ClearSent()
    {
        rig->WithUnit([](SimUnit &unit) { unit.ClearReceived(); });
    }
    // Uses the list's entry for row, so row must already be listed. The serial picks the folder,
    // and the serial, request and other fields build the file name.
    QString PathOf(int row)
    {
        // From what the Information readout showed, which stays when the unit leaves.
        return PictureNames::PictureFolder(rig->folder(), info.TxtSerNO) + QLatin1Char('/')
            + PictureNames::PictureFileName(info.TxtSerNO, list.Entry(row).PictureRequest(), info.TxtTAXI_NO,
                                            info.TxtTAXI_STR);
    }

};

// A missing or unreadable file gives an empty array, so a comparison with the expected bytes fails
// instead of erroring.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pictures in a folder, and anything left beside one while it was written.
QStringList FilesIn(const QString &folder)
{
    // Hidden is included and the pattern allows text after ".jpg", so dot-files and suffixed
    // leftovers beside a picture are counted too.
    return QDir(folder).entryList({QStringLiteral("*.jpg*")}, QDir::Files | QDir::Hidden);
}

// Pads to eight digits, so a file number of 42 becomes "00000042", matching the list's FileNumber
// text.
QString FileNumber(const SimPictures::Picture &p)
{
    return QStringLiteral("%1").arg(p.fileNumber, 8, 10, QLatin1Char('0'));
}
}

// Lets SimModel be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(SimModel)

// The picture directory and the picture download, each run on the
// in-process bus and through libusb on the emulated USB bus.
class TestUsbEmuPictures : public QObject
{
    Q_OBJECT

    // The transport and model columns, before any others of a table.
    static void Columns()
    {
        // Tab() fetches these two columns by name, so every test that uses TAB needs them.
        QTest::addColumn<QString>("transport");
        QTest::addColumn<SimModel>("model");
    }
    // One row per transport, model and case.
    static void Rows(const QStringList &cases, const std::function<void(QTestData &, SimModel, int)> &fill = {})
    {
        // Adds two transports times two models times the cases. With no cases there is one row per
        // pair, named like "usb/qv3"; otherwise rows are named like "sim/zk4500s/one page". fill
        // appends the extra columns for case i.
        for (const char *transport : {"sim", "usb"})
            for (SimModel model : {SimModel::ZK4500s, SimModel::QV3})
                for (int i = 0; i < qMax(1, cases.size()); ++i) {
                    QTestData &row = QTest::addRow("%s/%s%s%s", transport, model == SimModel::QV3 ? "qv3" : "zk4500s",
                                                   cases.isEmpty() ? "" : "/", cases.isEmpty() ? "" : qPrintable(cases.at(i)))
                        << QString::fromLatin1(transport) << model;
                    if (fill)
                        fill(row, model, i);
                }
    }

    // Used by the CLI tests, which always use the emulated bus and so need no transport column.
    static void Models()
    {
        QTest::addColumn<SimModel>("model");
        QTest::newRow("zk4500s") << SimModel::ZK4500s;
        QTest::newRow("qv3") << SimModel::QV3;
    }

    // Returns null only for a usb row when the preload cannot be used; TAB turns that into a skip.
    std::unique_ptr<UnitTab> Tab(const QStringList &args)
    {
        QFETCH(QString, transport);
        QFETCH(SimModel, model);
        if (transport == QLatin1String("usb") && !g_preloadProblem.isEmpty())
            return nullptr;
        return std::make_unique<UnitTab>(LinkRig::Make(transport, model, args));
    }

// Declares name and skips the test when it is null. It then fails the test if the rig reported a
// setup problem, so the rest runs only on a working link.
#define TAB(name, ...)                                                              \
    auto name = Tab(__VA_ARGS__);                                                   \
    if (!name)                                                                      \
        QSKIP(qPrintable("umockdev's preload cannot be used: " + g_preloadProblem)); \
    QVERIFY2(name->rig->problem().isEmpty(), qPrintable(name->rig->problem()))

    // PageSize is the number of directory entries per page for each model. Mode is the text each
    // model shows in reply to C:21.
    static int PageSize(SimModel model) { return model == SimModel::ZK4500s ? 500 : 56; }
    static QString Mode(SimModel model) { return model == SimModel::ZK4500s ? "0220" : "0301"; }

    // The list holds the unit's pictures, in order, with the right counters.
    static void CheckRows(UnitTab &tab, int count)
    {
        // Compares the first count store records with the list, row by row. Only the first six
        // characters of ImageTime are checked. Records with trigger code 2 are counted as
        // protected and must match both the protected-files text and the highlight flag.
        const auto pictures = tab.Pictures();
        QCOMPARE(tab.list.RowCount(), count);
        int prot = 0;
        for (int i = 0; i < count; ++i) {
            const auto &p = pictures[static_cast<size_t>(i)];
            const PictureEntry &e = tab.list.Entry(i);
            QCOMPARE(e.FileNumber, FileNumber(p));
            QCOMPARE(e.ImageDate, p.taken.date().toString(QStringLiteral("yyyyMMdd")));
            QCOMPARE(e.ImageTime.left(6), p.taken.time().toString(QStringLiteral("HHmmss")));
            QCOMPARE(e.TrigCode, QString::number(p.trigger));
            prot += p.trigger == 2;
        }
        QCOMPARE(tab.list.TxtFileNumFiles, QString::number(count));
        QCOMPARE(tab.list.TxtFileNumProtFiles, QString::number(prot));
        QCOMPARE(tab.list.ProtHighlighted, prot > 0);
    }

    // After a removal: the next arrival is probed afresh and answers.
    static void CheckArrivesAgain(UnitTab &tab, SimModel model)
    {
        // The session must already show no unit. It plugs back in, waits up to 5 s for
        // UnitArriving, then checks the caption, mode number and connection. Finally it confirms
        // that a fresh C:21 is answered.
        QVERIFY(tab.session().caption().contains("No Unit"));
        QSignalSpy arriving(&tab.session(), &UnitSession::UnitArriving);
        tab.rig->PlugIn();
        QVERIFY(EventWait::Until([&] { return arriving.count() >= 1; }, 5000));
        QCOMPARE(tab.session().caption(), model == SimModel::ZK4500s ? QString("ZK4500s - Full V1.25") : QString("QV3 Full V1.25"));
        QCOMPARE(UnitModeNumber(tab.session().mode()), model == SimModel::ZK4500s ? 1 : 2);
        QVERIFY(tab.session().connected());
        QCOMPARE(tab.session().Command("C:21").Shown(), Mode(model));
    }

private Q_SLOTS:
    // The counts are empty, exactly one page, one page plus one, and 1200. For ZK4500s that is 0,
    // 500, 501 and 1200; for QV3 it is 0, 56, 57 and 1200.
    void directory_data()
    {
        Columns();
        QTest::addColumn<int>("count");
        const QStringList cases{"empty", "one page", "one more", "many pages"};
        Rows(cases, [](QTestData &row, SimModel model, int i) {
            const int page = PageSize(model);
            row << QList<int>{0, page, page + 1, 1200}.at(i);
        });
    }
    void directory()
    {
        QFETCH(SimModel, model);
        QFETCH(int, count);
        TAB(tab, {"--sim-pictures", QString::number(count)});
        tab->ClearSent();
        tab->directory.ReadPictureDirectory();
        CheckRows(*tab, count);
        // A failed QCOMPARE inside CheckRows only returns from the helper, so the test stops here
        // itself.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(tab->list.ListReady());
        QVERIFY(!tab->list.DirReading());
        QCOMPARE(tab->directory.Status, QString());
        QCOMPARE(tab->CountSent("C:5500"), 1);
        // One C:5500 is expected, then one C:5501 per whole page, by integer division. For
        // example, QV3 with 57 pictures gives 1, QV3 with 1200 gives 21, and ZK4500s with 0 gives
        // 0.
        QCOMPARE(tab->CountSent("C:5501"), count / PageSize(model));
        QCOMPARE(tab->rig->prompt.messages, QStringList());
        // The link is still in step: a command after the read gets its own answer.
        QCOMPARE(tab->session().Command("C:21").Shown(), Mode(model));
    }

    void download_data()
    {
        Columns();
        Rows({});
    }
    void download()
    {
        QFETCH(SimModel, model);
        // Around the pipe's 63360-byte buffer and the old 70001-byte limit.
        const QList<int> sizes{63360, 4000, 70002, 150000, 70001, 1500, 126720};
        // Seven pictures are created, then each is resized to the matching entry of sizes.
        TAB(tab, {"--sim-pictures", QString::number(sizes.size())});
        tab->SetSizes(sizes);
        tab->directory.ReadPictureDirectory();
        QVERIFY(tab->list.ListReady());
        tab->list.CmdFileSelAll();
        QSignalSpy saved(&tab->download, &PictureDownload::PictureSaved);
        // CmdCopy has finished by the time it returns true, so the saved count can be checked
        // straight away.
        QVERIFY(tab->download.CmdCopy());
        QCOMPARE(saved.count(), sizes.size());
        QCOMPARE(tab->download.SavedCount, sizes.size());
        QCOMPARE(tab->download.FailedCount, 0);
        for (int i = 0; i < sizes.size(); ++i) {
            const QByteArray expected = tab->Bytes(i);
            QCOMPARE(expected.size(), sizes[i]);
            // The first argument of PictureSaved is the path written, and it must equal the path
            // built from the list row.
            QCOMPARE(saved.at(i).at(0).toString(), tab->PathOf(i));
            const QByteArray got = Read(tab->PathOf(i));
            QCOMPARE(got.size(), expected.size());
            QVERIFY2(got == expected, qPrintable(QString("picture of %1 bytes differs").arg(sizes[i])));
        }
        // Exactly one file per picture means nothing was left beside a picture after it was
        // written.
        QCOMPARE(FilesIn(tab->fetch.PictureFolder()).size(), sizes.size());
        // A finished copy leaves no rows selected.
        QCOMPARE(tab->list.SelectedRows(), QList<int>());
        QVERIFY(tab->list.ListReady());
        QVERIFY(!tab->fetch.PictureBusy);
        QCOMPARE(tab->rig->prompt.messages, QStringList());
        QCOMPARE(tab->session().Command("C:21").Shown(), Mode(model));
    }

    void removalDuringDirectoryRead_data()
    {
        Columns();
        QTest::addColumn<bool>("unitLeaves");
        // Row 0 pulls the cable; row 1 makes the unit itself leave.
        Rows({"unplugged", "unit leaves"}, [](QTestData &row, SimModel, int i) { row << (i == 1); });
    }
    void removalDuringDirectoryRead()
    {
        QFETCH(SimModel, model);
        QFETCH(bool, unitLeaves);
        // 1200 pictures span several pages on both models. With unitLeaves, the simulator gets a
        // fault option naming the page command C:5501.
        QStringList args{"--sim-pictures", "1200"};
        if (unitLeaves)
            args << "--sim-fault" << "remove,C:5501,1";
        TAB(tab, args);
        // A one-second command wait keeps the elapsed-time bound small.
        tab->session().setCommandTimeoutMs(1000);
        QSignalSpy removed(&tab->session(), &UnitSession::UnitRemoved);
        if (!unitLeaves) {
            // The cable is pulled as soon as the first page is in the list.
            QObject::connect(&tab->list, &PictureList::RowsAppended, &tab->list, [&] {
                if (removed.isEmpty())
                    QTimer::singleShot(0, [&] { tab->rig->Unplug(); });
            });
        }
        QElapsedTimer t;
        t.start();
        tab->directory.ReadPictureDirectory();
        // Ends within one page wait and one command wait.
        QVERIFY2(t.elapsed() < tab->directory.PageWaitMs + tab->session().commandTimeoutMs() + 2000,
                 qPrintable(QString::number(t.elapsed())));
        QVERIFY(EventWait::Until([&] { return removed.count() == 1; }, 3000));
        QVERIFY(!tab->session().connected());
        QVERIFY(!tab->list.DirReading());
        // The first page stays listed as it came.
        QVERIFY(tab->list.RowCount() >= PageSize(model));
        QVERIFY(tab->list.RowCount() < 1200);
        const auto pictures = tab->Pictures();
        for (int i = 0; i < tab->list.RowCount(); ++i)
            QCOMPARE(tab->list.Entry(i).FileNumber, FileNumber(pictures[static_cast<size_t>(i)]));
        QCOMPARE(tab->rig->prompt.messages, QStringList());

        CheckArrivesAgain(*tab, model);
        if (QTest::currentTestFailed())
            return;
        // After the unit comes back, a fresh read must list all 1200 pictures again.
        tab->directory.ReadPictureDirectory();
        CheckRows(*tab, 1200);
        QVERIFY(tab->list.ListReady());
        QCOMPARE(tab->directory.Status, QString());
    }

    void removalDuringDownload_data()
    {
        Columns();
        QTest::addColumn<bool>("unitLeaves");
        Rows({"unplugged", "unit leaves"}, [](QTestData &row, SimModel, int i) { row << (i == 1); });
    }
    void removalDuringDownload()
    {
        QFETCH(SimModel, model);
        QFETCH(bool, unitLeaves);
        // Each picture takes more than one file-in buffer or 157 blocks.
        const QString size = model == SimModel::ZK4500s ? "150000" : "80000";
        QStringList args{"--sim-pictures", "5", "--sim-picture-size", size};
        if (unitLeaves)
            args << "--sim-remove-in-picture" << "3";
        TAB(tab, args);
        tab->session().setCommandTimeoutMs(1000);
        tab->directory.ReadPictureDirectory();
        QCOMPARE(tab->list.RowCount(), 5);
        // An earlier copy of the third picture must outlive the broken fetch.
        const QString third = tab->PathOf(2);
        QVERIFY(QDir().mkpath(tab->fetch.PictureFolder()));
        {
            QFile old(third);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier picture");
        }
        QSignalSpy removed(&tab->session(), &UnitSession::UnitRemoved);
        // 150000 bytes needs three buffers of 63360 bytes (2 × 63360 = 126720 is too few). The
        // first two pictures therefore give six FileDataReceived signals, and the seventh is the
        // third picture's first buffer, when the cable is pulled.
        if (!unitLeaves && model == SimModel::ZK4500s) {
            // The first time it is asked for, the unit stalls after two
            // buffers of the third picture; the cable is pulled as the first
            // of them comes in.
            tab->SetSizes({150000, 150000, 600000});
            tab->rig->WithUnit([](SimUnit &unit) {
                const SimPictures &store = *unit.Module<SimPictures>();
                const QByteArray bytes = store.Bytes(store.pictures.at(2));
                unit.AddCommand("C:54" + FileNumber(store.pictures.at(2)).toLatin1(),
                                [bytes, stalled = false](const QByteArray &, SimResponder &out) mutable {
                                    out.Reply();
                                    if (stalled)
                                        out.FileIn(bytes);
                                    else
                                        out.FileInPart(bytes.left(2 * 63360));
                                    stalled = true;
                                });
            });
            QObject::connect(&tab->rig->link(), &DeviceLink::FileDataReceived, &tab->list, [&, buffers = 0]() mutable {
                if (++buffers == 7)
                    tab->rig->Unplug();
            });
        } else if (!unitLeaves) {
            // A QV3 loses it as its third fetch begins.
            QObject::connect(&tab->download, &PictureDownload::PictureSaved, &tab->list, [&, saved = 0]() mutable {
                if (++saved == 2)
                    QTimer::singleShot(0, [&] { tab->rig->Unplug(); });
            });
        }
        tab->list.CmdFileSelAll();
        QElapsedTimer t;
        t.start();
        tab->download.CmdCopy();
        // With the waits set here, the bound is 3000 + 3 × 1000 + 2000 = 8000 ms.
        QVERIFY2(t.elapsed() < tab->fetch.BulkWaitMs + 3 * tab->session().commandTimeoutMs() + 2000,
                 qPrintable(QString::number(t.elapsed())));
        QVERIFY(EventWait::Until([&] { return removed.count() == 1; }, 3000));
        QVERIFY(!tab->session().connected());
        // Only the first two pictures are saved whole. The third keeps its placeholder, and the
        // fourth and fifth were never written.
        QCOMPARE(tab->download.SavedCount, 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(Read(tab->PathOf(i)), tab->Bytes(i));
        QCOMPARE(Read(third), QByteArray("earlier picture"));
        for (int i = 3; i < 5; ++i)
            QVERIFY(!QFile::exists(tab->PathOf(i)));
        // Nothing half written lies about under another name either.
        QCOMPARE(FilesIn(tab->fetch.PictureFolder()).size(), 3);
        // A non-empty Status reports the broken download, while the list stays usable and Copy is
        // offered again.
        QVERIFY(!tab->download.Status.isEmpty());
        QVERIFY(tab->list.ListReady());
        QVERIFY(!tab->fetch.PictureBusy);
        QVERIFY(tab->download.CmdCopyVisible);
        QCOMPARE(tab->rig->prompt.messages, QStringList());

        // The unit comes back: every picture can be fetched whole.
        CheckArrivesAgain(*tab, model);
        if (QTest::currentTestFailed())
            return;
        // Selects everything again, since a finished copy clears the selection.
        tab->list.CmdFileSelAll();
        QVERIFY(tab->download.CmdCopy());
        QCOMPARE(tab->download.FailedCount, 0);
        for (int i = 0; i < 5; ++i)
            QVERIFY2(Read(tab->PathOf(i)) == tab->Bytes(i), qPrintable(QString("picture %1 differs").arg(i)));
        // The earlier file under the third picture's name matched no record:
        // it is kept aside under a name that says so, never overwritten.
        const QStringList files = FilesIn(tab->fetch.PictureFolder());
        const QStringList keptAside = files.filter(QStringLiteral(".modified-"));
        QCOMPARE(keptAside.size(), 1);
        // Five pictures plus the one kept aside makes six files.
        QCOMPARE(files.size(), 6);
    }

    // vimbrola-cli as a child process on the emulated bus.
    void cliList_data() { Models(); }
    // count is two pages plus three, so 1003 for ZK4500s and 115 for QV3. The tool must print one
    // four-field tab-separated line per picture and then two summary lines; the time field is not
    // compared.
    void cliList()
    {
        if (!g_preloadProblem.isEmpty())
            QSKIP(qPrintable("umockdev's preload cannot be used: " + g_preloadProblem));
        QFETCH(SimModel, model);
        const int count = PageSize(model) * 2 + 3;
        UsbEmulator emulator(MakeSimOptions(model, {"--sim-pictures", QString::number(count), "--sim-seed", "7"}),
                             EmulatedId());
        QVERIFY2(emulator.error().isEmpty(), qPrintable(emulator.error()));
        QTemporaryDir dir;
        // The child process gets up to 60 s to finish.
        const CliResult r = RunCli({"--folder", dir.path(), "--usb-id", EmulatedId().toString(), "list"}, 60000);
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.err));
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), count + 2);
        std::vector<SimPictures::Picture> pictures;
        // The records are read after the run, from the same emulator the tool talked to.
        emulator.WithUnit([&](SimUnit &unit) { pictures = unit.Module<SimPictures>()->pictures; });
        int prot = 0;
        for (int i = 0; i < count; ++i) {
            const auto &p = pictures[static_cast<size_t>(i)];
            const QStringList fields = lines[i].split('\t');
            QCOMPARE(fields.size(), 4);
            QCOMPARE(fields[0], FileNumber(p));
            QCOMPARE(fields[1], p.taken.toString("yyyyMMdd"));
            QCOMPARE(fields[3], QString::number(p.trigger));
            prot += p.trigger == 2;
        }
        QCOMPARE(lines[count], QStringLiteral("Number of Files: %1").arg(count));
        QCOMPARE(lines[count + 1], QStringLiteral("Protected Files: %1").arg(prot));
    }

    void cliDownloadAll_data() { Models(); }
    // The sizes straddle the 63360-byte buffer, as in download, but here they are fetched by the
    // CLI tool's download command.
    void cliDownloadAll()
    {
        if (!g_preloadProblem.isEmpty())
            QSKIP(qPrintable("umockdev's preload cannot be used: " + g_preloadProblem));
        QFETCH(SimModel, model);
        UsbEmulator emulator(MakeSimOptions(model, {"--sim-pictures", "5", "--sim-seed", "3"}), EmulatedId());
        QVERIFY2(emulator.error().isEmpty(), qPrintable(emulator.error()));
        const QList<int> sizes{63360, 70002, 3000, 130000, 70001};
        emulator.WithUnit([&](SimUnit &unit) {
            auto &pictures = unit.Module<SimPictures>()->pictures;
            for (int i = 0; i < sizes.size(); ++i)
                pictures[static_cast<size_t>(i)].size = sizes[i];
        });
        QTemporaryDir dir;
        const CliResult r =
            RunCli({"--folder", dir.path(), "--usb-id", EmulatedId().toString(), "download", "--select", "all"}, 60000);
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.err));
        const QStringList paths = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(paths.size(), sizes.size());
        for (int i = 0; i < sizes.size(); ++i) {
            QByteArray expected;
            QString number;
            emulator.WithUnit([&](SimUnit &unit) {
                const SimPictures &store = *unit.Module<SimPictures>();
                expected = store.Bytes(store.pictures.at(static_cast<size_t>(i)));
                number = FileNumber(store.pictures.at(static_cast<size_t>(i)));
            });
            // Each printed path must start with the serial folder, the serial and the zero-padded
            // file number.
            QVERIFY2(paths[i].startsWith(dir.path() + "/SNo35012345/35012345 " + number + ' '), qPrintable(paths[i]));
            QCOMPARE(expected.size(), sizes[i]);
            QVERIFY2(Read(paths[i]) == expected, qPrintable(paths[i]));
        }
        // The serial folder must hold exactly one file per picture.
        QCOMPARE(FilesIn(dir.path() + "/SNo35012345").size(), sizes.size());
    }
};

int main(int argc, char **argv)
{
    // Runs before QCoreApplication is built and is given argv. It records any reason the preload
    // cannot be used in g_preloadProblem.
    EmuPreload::Ensure(argv, &g_preloadProblem);
    QCoreApplication app(argc, argv);
    TestUsbEmuPictures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_usbemu_pictures.moc"
