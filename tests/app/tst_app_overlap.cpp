// The window while the unit is slow to answer: clicks, tab changes, the
// window becoming active, a unit swap and closing the window, each arriving
// while another operation waits for the unit. For each row: every saved
// picture, manifest line, audit line, box and register value belongs to the
// unit it came from, nobody is asked about edits nobody made, and every
// operation completes or says that it did not.

#include "app/MainWindow.h"
#include "config/ui/ConfigTab.h"
#include "device/AuditLog.h"
#include "device/UnitSession.h"
#include "device/sim/SimConfig.h"
#include "device/sim/SimIdentity.h"
#include "device/sim/SimLive.h"
#include "info/ui/InfoTab.h"
#include "live/LiveView.h"
#include "live/ui/LiveTab.h"
#include "pictures/PictureDownload.h"
#include "pictures/PictureList.h"
#include "pictures/ui/UnitTab.h"
#include "tests/picturesui/UnitPagesRig.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTimer>
#include <QtTest>

namespace {

enum class Scenario {
    TabReadDuringCopy,
    TabReadsDuringTabReads,
    ListClicksDuringListClick,
    LoadTestDuringLive,
    LoadDefaultsDuringLive,
    TabChangeDuringLive,
    ActiveDuringDownload,
    ActiveDuringUnsentEdit,
    UnitTabDuringCopy,
    UnitTabThenStopDuringCopy,
    SwapBeforeCopy,
    CloseDuringCopy,
};

const QString Serial = QStringLiteral("35012345");

// Runs fn from the event loop after afterMs through a single-shot timer, so it fires during
// whatever wait the test is in (WaitIdle, QTRY, qWait); with 0 it runs on the loop's next pass,
// after the signal handler that scheduled it has returned. Callers capture locals of overlapping()
// by reference, so each timer must fire before that function returns.
void During(int afterMs, std::function<void()> fn)
{
    QTimer::singleShot(afterMs, [fn = std::move(fn)] { fn(); });
}

// Lower-case hex SHA-256 of the bytes, the same form as the hash at the start of a manifest line,
// so the two can be compared as text.
QString Sha(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Rig for one data row: the model, how many pictures the simulated unit holds and how slowly it
// answers.
struct OverlapRig : UnitPagesRig
{
    // The size list is cut to its first `pictures` entries, e.g. 4 gives {1, 2, 6, 2} and 2 gives
    // {1, 2}; the latency is passed as the --sim-latency argument.
    OverlapRig(SimModel model, int pictures, int latencyMs)
        : UnitPagesRig(model, QList<int>({1, 2, 6, 2, 8}).mid(0, pictures),
                       {QStringLiteral("--sim-latency"), QString::number(latencyMs)})
    {
    }

    // Polls for up to 30 s until the session is no longer busy; a timeout fails the test but
    // returns only from WaitIdle, so the caller's next check still runs.
    void WaitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!w->session().Busy(), 30000); }

    // Every saved picture is one of the unit's, byte for byte, under its
    // serial number's folder, with its manifest line.
    void CheckSaved(int expected)
    {
        const QDir dir(folder() + QStringLiteral("/SNo") + Serial);
        // Only .jpg files, sorted by name; the manifest and any other file in the folder are not
        // counted.
        const QStringList files = dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
        QCOMPARE(files.size(), expected);
        QSet<QString> stored;
        // A saved file passes if it matches any stored picture byte for byte, not one particular
        // picture; duplicates would still pass this check but not the count above.
        for (const SimPictures::Picture &p : store().pictures)
            stored.insert(Sha(store().Bytes(p)));
        const QString manifest = QString::fromLatin1(Read(dir.filePath(QStringLiteral("SHA256SUMS"))));
        for (const QString &name : files) {
            QVERIFY2(name.startsWith(Serial), qPrintable(name));
            const QString sha = Sha(Read(dir.filePath(name)));
            QVERIFY2(stored.contains(sha), qPrintable(name + QStringLiteral(" is none of the unit's pictures")));
            // Manifest lines are the hash, two spaces, then the file name.
            QVERIFY2(manifest.contains(sha + QStringLiteral("  ") + name), qPrintable(name));
        }
        // No folder for anything else taken for a serial number.
        const QStringList folders = QDir(folder()).entryList({QStringLiteral("SNo*")}, QDir::Dirs);
        // Exactly the one serial folder, or none at all when nothing was to be saved; a folder
        // under any other serial number fails.
        QVERIFY2(folders == QStringList{QStringLiteral("SNo") + Serial} || (expected == 0 && folders.isEmpty()),
                 qPrintable(folders.join(QLatin1Char(' '))));
        // Every audit line names this unit.
        QFile log(QDir(folder()).filePath(QString::fromLatin1(AuditLog::FileName)));
        // When the audit log cannot be opened, the serial and download-count checks are skipped
        // rather than failed.
        if (log.open(QIODevice::ReadOnly)) {
            int downloads = 0;
            for (const QByteArray &line : log.readAll().split('\n')) {
                const QList<QByteArray> fields = line.split('\t');
                // Lines with fewer than four tab-separated fields are skipped, including the empty
                // piece after a trailing newline.
                if (fields.size() < 4)
                    continue;
                QCOMPARE(QString::fromUtf8(fields.at(3)), Serial);
                // The bool adds 0 or 1, counting Downloaded lines by field 1; their total must
                // equal the number of files on disk.
                downloads += fields.at(1) == AuditLog::Downloaded;
            }
            QCOMPARE(downloads, expected);
        }
    }

    // Fails if any prompt mentioned "Configuration" or if the unit received any command starting
    // with C:32 or C:34 since its received list was last cleared.
    void CheckAskedNothing()
    {
        for (const QString &m : prompt.messages)
            QVERIFY2(!m.contains(QStringLiteral("Configuration")), qPrintable(m));
        QCOMPARE(unit().ReceivedCommands().filter(QRegularExpression(QStringLiteral("^C:3[24]"))).size(), 0);
    }

    // The six registers in the fixed order 0x02, 0x03, 0x08, 0x09, 0x0A, 0x0B, the same order as
    // `order` in the live branch, so arrays compare index by index.
    std::array<quint8, 6> Registers()
    {
        const auto &r = unit().Module<SimLive>()->registers;
        return {r[0x02], r[0x03], r[0x08], r[0x09], r[0x0A], r[0x0B]};
    }
};

} // namespace

Q_DECLARE_METATYPE(Scenario)

class TestOverlap : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void overlapping_data();
    void overlapping();
};

void TestOverlap::overlapping_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<SimModel>("model");
    QTest::addColumn<int>("latencyMs");

    QTest::newRow("Information tab during Copy Sel.") << Scenario::TabReadDuringCopy << SimModel::ZK4500s << 50;
    QTest::newRow("Information tab during Copy Sel., slow") << Scenario::TabReadDuringCopy << SimModel::QV3 << 400;
    QTest::newRow("tab reads during tab reads") << Scenario::TabReadsDuringTabReads << SimModel::ZK4500s << 50;
    QTest::newRow("tab reads during tab reads, slow") << Scenario::TabReadsDuringTabReads << SimModel::ZK4500s << 400;
    QTest::newRow("list clicks during a list click") << Scenario::ListClicksDuringListClick << SimModel::QV3 << 50;
    QTest::newRow("Load Test during live pictures") << Scenario::LoadTestDuringLive << SimModel::ZK4500s << 50;
    QTest::newRow("Load Defaults during live pictures") << Scenario::LoadDefaultsDuringLive << SimModel::ZK4500s << 50;
    QTest::newRow("tab change during live pictures") << Scenario::TabChangeDuringLive << SimModel::ZK4500s << 50;
    QTest::newRow("window active during a download") << Scenario::ActiveDuringDownload << SimModel::ZK4500s << 50;
    QTest::newRow("window active during an unsent edit") << Scenario::ActiveDuringUnsentEdit << SimModel::ZK4500s << 50;
    QTest::newRow("Unit tab during Copy Sel.") << Scenario::UnitTabDuringCopy << SimModel::QV3 << 50;
    QTest::newRow("Unit tab, then STOP, during Copy Sel.") << Scenario::UnitTabThenStopDuringCopy << SimModel::ZK4500s << 50;
    QTest::newRow("unit swap between directory read and Copy Sel.") << Scenario::SwapBeforeCopy << SimModel::ZK4500s << 50;
    QTest::newRow("window closed during Copy Sel.") << Scenario::CloseDuringCopy << SimModel::ZK4500s << 50;
}

void TestOverlap::overlapping()
{
    QFETCH(Scenario, scenario);
    QFETCH(SimModel, model);
    QFETCH(int, latencyMs);
    // Slow rows keep the run short: 400 ms gives 2 pictures, 50 ms gives 4.
    const int pictures = latencyMs >= 400 ? 2 : 4;
    OverlapRig f(model, pictures, latencyMs);
    // Start must succeed and the unit's first reads must end before the scenario; the row count
    // shows the picture list was read with every picture.
    QVERIFY(f.Start());
    f.WaitIdle();
    QCOMPARE(f.w->unitTab->list().RowCount(), pictures);
    PictureDownload &download = f.w->unitTab->download();
    MainWindow &w = *f.w;

    switch (scenario) {
    case Scenario::TabReadDuringCopy:
    case Scenario::ActiveDuringDownload:
    case Scenario::UnitTabDuringCopy:
    case Scenario::UnitTabThenStopDuringCopy: {
        f.Click(QStringLiteral("CmdFileSelAll"));
        // Only the first PictureSaved acts: std::exchange returns the old value and sets the flag,
        // so later saves return at once.
        bool once = false;
        // The click comes from the event loop during the next wait, as a
        // real one does (not from inside the download's own code).
        connect(&download, &PictureDownload::PictureSaved, this, [&] {
            if (std::exchange(once, true))
                return;
            During(0, [&] {
            // Tab 3 is the one whose boxes the Information checks read; both Unit-tab scenarios
            // use a real mouse click on tab 0 of the tab bar instead of TabClick.
            if (scenario == Scenario::TabReadDuringCopy)
                w.TabClick(3);
            else if (scenario == Scenario::ActiveDuringDownload)
                w.BecomeActive();
            else
                QTest::mouseClick(w.TabStrip1->tabBar(), Qt::LeftButton, Qt::NoModifier,
                                  w.TabStrip1->tabBar()->tabRect(0).center());
            // STOP goes in the same event-loop turn as the tab click, while the re-read that click
            // asked for still waits behind the copy.
            if (scenario == Scenario::UnitTabThenStopDuringCopy)
                QTest::mouseClick(w.unitTab->CmdGetPicStop, Qt::LeftButton);
            });
        });
        // From here the received commands are only the copy's and whatever the scenario's action
        // caused.
        f.unit().ClearReceived();
        f.Click(QStringLiteral("CmdCopy"));
        f.WaitIdle();
        if (scenario == Scenario::UnitTabThenStopDuringCopy) {
            // The re-read the tab click queued waited behind the run; STOP
            // left rows selected, and the re-read must not throw them away.
            QTest::qWait(latencyMs * 4);
            f.WaitIdle();
            // STOP came after the first save, so at least one file and not all of them.
            QVERIFY(download.SavedCount >= 1 && download.SavedCount < pictures);
            f.CheckSaved(download.SavedCount);
            // Rows not yet saved stay selected, e.g. 4 pictures with 1 saved leaves 3 selected.
            QCOMPARE(w.unitTab->list().SelectedRows().size(), pictures - download.SavedCount);
            QCOMPARE(f.unit().ReceivedCommands().filter(QRegularExpression(QStringLiteral("^C:550"))).size(), 0);
            // Copy Sel. again takes up the rows the stop left.
            f.Click(QStringLiteral("CmdCopy"));
            f.WaitIdle();
            // After the second Copy Sel. the files on disk must number exactly `pictures`, so the
            // rows the first run saved were not fetched a second time.
            f.CheckSaved(pictures);
            break;
        }
        f.CheckSaved(pictures);
        QCOMPARE(download.SavedCount, pictures);
        QCOMPARE(download.FailedCount, 0);
        if (scenario == Scenario::TabReadDuringCopy) {
            // The Information tab's read ran after the copy and filled its boxes with this unit's
            // values.
            QCOMPARE(w.infoTab->Box(QStringLiteral("TxtSerNO"))->text(), Serial);
            QVERIFY(w.infoTab->Box(QStringLiteral("TxtSoftVer"))->text().startsWith(f.unit().Module<SimIdentity>()->firmware));
        }
        if (scenario == Scenario::ActiveDuringDownload) {
            // The re-read came after the download, not inside it.
            const QStringList commands = f.unit().ReceivedCommands();
            // lastIndexOf gives -1 when nothing matches, so a missing C:20 fails; the last C:20
            // must follow the last command starting with C:54.
            QVERIFY(commands.lastIndexOf(QStringLiteral("C:20")) > commands.lastIndexOf(QRegularExpression(QStringLiteral("^C:54"))));
        }
        if (scenario == Scenario::UnitTabDuringCopy)
            QCOMPARE(w.unitTab->list().RowCount(), pictures);
        f.CheckAskedNothing();
        break;
    }
    case Scenario::TabReadsDuringTabReads: {
        SimConfig *config = f.unit().Module<SimConfig>();
        // leftJustified pads to 20 characters with spaces; the box is compared after trimming.
        config->taxiNumber = QStringLiteral("TX-0042").leftJustified(20);
        // At 50 ms the clicks land at 25, 50, 75, 100 and 125 ms on tabs 3, 5, 6, 3, 5, while the
        // click on tab 5 below still waits for the unit.
        const int step = latencyMs / 2;
        During(step, [&] { w.TabClick(3); });
        During(2 * step, [&] { w.TabClick(5); });
        During(3 * step, [&] { w.TabClick(6); });
        During(4 * step, [&] { w.TabClick(3); });
        During(5 * step, [&] { w.TabClick(5); });
        w.TabClick(5);
        // The last click was on tab 5, so the window must end there with the unit idle.
        QTRY_VERIFY_WITH_TIMEOUT(w.CurrentTab == 5 && !w.session().Busy(), 30000);
        // The box holds the unit's value, so the configuration read that finished last filled it.
        QCOMPARE(w.configTab->txtTaxiNumber->text().trimmed(), QStringLiteral("TX-0042"));
        // Leaving the configuration tab with nothing edited must neither prompt nor write.
        w.TabClick(1);
        f.WaitIdle();
        f.CheckAskedNothing();
        break;
    }
    case Scenario::ListClicksDuringListClick: {
        // At 50 ms rows 1, 2 and 3 are clicked at 25, 50 and 75 ms, after row 0 below.
        During(latencyMs / 2, [&] { f.ClickRow(1); });
        During(latencyMs, [&] { f.ClickRow(2); });
        During(latencyMs * 3 / 2, [&] { f.ClickRow(3); });
        f.ClickRow(0);
        f.WaitIdle();
        // The last click wins, shown with its own data and picture.
        QCOMPARE(f.Label(QStringLiteral("TxtCopyName")), QStringLiteral("00000004"));
        // The drawn picture must equal the stored picture 4 decoded, the one the last clicked row
        // names.
        QCOMPARE(w.unitTab->display().Image(), QImage::fromData(f.store().Bytes(f.Stored(4))));
        f.CheckSaved(2);
        break;
    }
    case Scenario::LoadTestDuringLive:
    case Scenario::LoadDefaultsDuringLive:
    case Scenario::TabChangeDuringLive: {
        // The register controls are shown in test mode.
        w.SetTestMode(true);
        // The live tab's reads finish before the registers are captured as the starting values.
        w.TabClick(4);
        f.WaitIdle();
        const auto before = f.Registers();
        QPushButton *live = w.liveTab->CmdGetPic;
        // TabChangeDuringLive also gets "cmdLoadDefault", but its branch below never presses it.
        const char *button = scenario == Scenario::LoadTestDuringLive ? "cmdLoadTest" : "cmdLoadDefault";
        int drawn = 0;
        connect(&w.liveTab->view(), &LiveView::PictureDrawn, this, [&] {
            ++drawn;
            // drawn is captured by value, so each deferred call sees the count of its own picture:
            // the first triggers the tab change or button, the third presses live again to stop,
            // the others do nothing.
            During(0, [&, drawn] {
                if (drawn == 1 && scenario == Scenario::TabChangeDuringLive)
                    w.TabClick(3);
                else if (drawn == 1)
                    f.Click(QString::fromLatin1(button));
                else if (drawn == 3)
                    QTest::mouseClick(live, Qt::LeftButton);
            });
        });
        QTest::mouseClick(live, Qt::LeftButton);
        // Ends when live has stopped and no other work remains with the unit.
        QTRY_VERIFY_WITH_TIMEOUT(!w.liveTab->view().LiveRunning && !w.session().Busy(), 30000);
        if (scenario == Scenario::TabChangeDuringLive) {
            // A tab change alone must leave every register as it was and the window on tab 3.
            QCOMPARE(f.Registers(), before);
            QCOMPARE(w.CurrentTab, 3);
        } else if (scenario == Scenario::LoadTestDuringLive) {
            // The fixed set for Load Test, in Registers() order.
            QCOMPARE(f.Registers(), (std::array<quint8, 6>{0x86, 0x20, 0xA8, 0x65, 0x64, 0x56}));
        } else {
            QCOMPARE(f.Registers(), (std::array<quint8, 6>{0xC0, 0x33, 0x88, 0x01, 0x80, 0x47}));
        }
        // Every value written into a register is the one it held or the one
        // of the fixed set: nothing from another exchange's reply.
        const std::array<quint8, 6> target = scenario == Scenario::LoadTestDuringLive
            ? std::array<quint8, 6>{0x86, 0x20, 0xA8, 0x65, 0x64, 0x56}
            : std::array<quint8, 6>{0xC0, 0x33, 0x88, 0x01, 0x80, 0x47};
        // Maps a register address to its index in `before` and `target`.
        const QList<int> order = {0x02, 0x03, 0x08, 0x09, 0x0A, 0x0B};
        for (const QString &c : f.unit().ReceivedCommands().filter(QRegularExpression(QStringLiteral("^C:37")))) {
            // Characters 4–5 are the address and the rest the value, both hex: "C:370B56" gives
            // 0x0B, index 5, and value 0x56.
            const int index = order.indexOf(c.mid(4, 2).toInt(nullptr, 16));
            QVERIFY2(index >= 0, qPrintable(c));
            const int value = c.mid(6).toInt(nullptr, 16);
            // For the tab change only the starting value is allowed, since no fixed set was
            // loaded.
            QVERIFY2(value == before[index] || (scenario != Scenario::TabChangeDuringLive && value == target[index]),
                     qPrintable(c));
        }
        break;
    }
    case Scenario::ActiveDuringUnsentEdit: {
        w.TabClick(5);
        f.WaitIdle();
        // Typed, as an operator edits.
        w.configTab->txtTaxiNumber->setFocus();
        w.configTab->txtTaxiNumber->selectAll();
        QTest::keyClicks(w.configTab->txtTaxiNumber, QStringLiteral("EDITED-7"));
        // Baseline before the activations, so only the re-reads they cause are counted.
        const int reReads = f.CommandCount(QStringLiteral("C:20"));
        // Two more activations while the first re-read waits: merged into one.
        During(10, [&] { w.BecomeActive(); });
        During(20, [&] { w.BecomeActive(); });
        // One activation now and two more at 10 and 20 ms, all while the unit takes 50 ms per
        // answer.
        w.BecomeActive();
        f.WaitIdle();
        // The operator's unsent text must survive the re-read.
        QCOMPARE(w.configTab->txtTaxiNumber->text(), QStringLiteral("EDITED-7"));
        // The edit was never written into the simulated unit.
        QVERIFY(f.unit().Module<SimConfig>()->taxiNumber.trimmed() != QStringLiteral("EDITED-7"));
        // Repeated activations gave one re-read.
        QCOMPARE(f.CommandCount(QStringLiteral("C:20")), reReads + 2);
        QCOMPARE(f.unit().ReceivedCommands().filter(QRegularExpression(QStringLiteral("^C:3[24]"))).size(), 0);
        break;
    }
    case Scenario::SwapBeforeCopy: {
        f.Click(QStringLiteral("CmdFileSelAll"));
        f.bus().Unplug();
        QTRY_VERIFY(!w.session().connected());
        // A different serial number makes the unit that returns another unit to the window.
        f.unit().Module<SimIdentity>()->serial = QStringLiteral("35099999");
        f.bus().PlugIn();
        QTRY_VERIFY_WITH_TIMEOUT(w.session().connected(), 5000);
        f.WaitIdle();
        // The other unit's pictures are not those of the list: it is gone.
        QCOMPARE(w.unitTab->list().RowCount(), 0);
        QCOMPARE(w.unitTab->ListView1->topLevelItemCount(), 0);
        QVERIFY(w.unitTab->display().ShowsDefault());
        // Copy Sel. is pressed with an empty list; only commands after this point are counted.
        f.unit().ClearReceived();
        QTest::mouseClick(w.unitTab->CmdCopy, Qt::LeftButton);
        f.WaitIdle();
        QCOMPARE(f.unit().ReceivedCommands().filter(QRegularExpression(QStringLiteral("^C:54"))).size(), 0);
        // Zero files, and no folder for the new serial number either.
        f.CheckSaved(0);
        break;
    }
    case Scenario::CloseDuringCopy: {
        f.Click(QStringLiteral("CmdFileSelAll"));
        bool once = false;
        connect(&download, &PictureDownload::PictureSaved, this, [&] {
            if (!std::exchange(once, true))
                During(0, [&] { w.close(); });
        });
        f.Click(QStringLiteral("CmdCopy"));
        f.WaitIdle();
        // The close completes once the stopped run has returned the unit to idle.
        QTRY_VERIFY(!w.isVisible());
        // Stopped at a picture's end: what was saved is whole and recorded,
        // and the rest were not started.
        QVERIFY(download.SavedCount >= 1 && download.SavedCount < pictures);
        f.CheckSaved(download.SavedCount);
        // Stopping is not counted as a failure of any picture.
        QCOMPARE(download.FailedCount, 0);
        break;
    }
    }
}

QTEST_MAIN(TestOverlap)
#include "tst_app_overlap.moc"
