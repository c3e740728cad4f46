// Every operation that talks to the unit, played against a unit that
// leaves, stays silent, answers garbage or answers too little. For each
// cell: the operation ends within its time limits, nothing it reports as
// done failed, no picture or configuration file is left half-written under
// its final name, and the window afterwards does the same operation right
// on a healthy unit.

#include "device/UnitSession.h"
#include "app/MainWindow.h"
#include "config/ConfigCore.h"
#include "config/ConfigFile.h"
#include "config/ConfigRecords.h"
#include "config/ui/ConfigTab.h"
#include "device/DebugLog.h"
#include "device/DeviceLink.h"
#include "device/sim/SimBackend.h"
#include "device/sim/SimConfig.h"
#include "device/sim/SimFirmware.h"
#include "device/sim/SimFirmwareCard.h"
#include "device/sim/SimIdentity.h"
#include "device/sim/SimUnit.h"
#include "firmware/FlashDownload.h"
#include "firmware/FirmwareUpdate.h"
#include "firmware/ui/UpdateTab.h"
#include "live/LiveView.h"
#include "live/ui/LiveTab.h"
#include "pictures/Manifest.h"
#include "pictures/PictureDirectory.h"
#include "pictures/PictureDownload.h"
#include "pictures/PictureFetch.h"
#include "pictures/PictureList.h"
#include "pictures/ui/UnitTab.h"
#include "resources/FormKit.h"
#include "factory/Commissioning.h"
#include "factory/FactoryTests.h"
#include "factory/TestTabCore.h"
#include "factory/ui/TestTab.h"
#include "tests/firmware/FirmwareFixture.h"
#include "tests/picturesui/UnitPagesRig.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QtTest>

namespace {

// The operations under test; Prepare, Run, Outcome, CheckNoFalseSuccess and CheckSucceeds each
// switch over all ten.
enum class Op {
    DirectoryRead,
    CopySel,
    ListClick,
    ConfigRead,
    ConfigWrite,
    FlashDownload,
    CardCopy,
    LiveLoop,
    TestAll,
    Commissioning,
};

// One row of the matrix: the operation, the label used in row names and log lines, the simulated
// model, the command prefix given to the injected fault, and the time bound cell() checks.
struct OpSpec
{
    Op op;
    const char *name;
    SimModel model;
    QByteArray prefix;  // the commands the fault hits
    int boundMs;        // the longest the operation may take with the short limits below
};

// The time limits every cell runs with: a wait past them shows as a cell
// running past its bound.
constexpr int CommandLimitMs = 1000;
constexpr int TransferLimitMs = 1500;

// Fifteen rows over ten operations. A longer prefix narrows the fault: "C:54" hits every picture
// request, while "C:5400000003" hits only the third picture's.
const QList<OpSpec> &Ops()
{
    static const QList<OpSpec> ops = {
        {Op::DirectoryRead, "directory read ZK4500s", SimModel::ZK4500s, "C:55", 12000},
        {Op::DirectoryRead, "directory read QV3", SimModel::QV3, "C:55", 12000},
        {Op::CopySel, "Copy Sel. ZK4500s", SimModel::ZK4500s, "C:54", 30000},
        {Op::CopySel, "Copy Sel. QV3", SimModel::QV3, "C:54", 30000},
        // The fault meets the run at its third picture, after two good ones.
        {Op::CopySel, "Copy Sel. ZK4500s, third picture", SimModel::ZK4500s, "C:5400000003", 30000},
        {Op::CopySel, "Copy Sel. QV3, third picture", SimModel::QV3, "C:5400000003", 30000},
        {Op::ListClick, "list click ZK4500s", SimModel::ZK4500s, "C:54", 10000},
        {Op::ListClick, "list click QV3", SimModel::QV3, "C:54", 10000},
        {Op::ConfigRead, "configuration read", SimModel::ZK4500s, "C:33", 10000},
        {Op::ConfigWrite, "configuration write", SimModel::ZK4500s, "C:32", 10000},
        {Op::FlashDownload, "flash download", SimModel::ZK4500s, "C:56", 20000},
        {Op::CardCopy, "card copy", SimModel::QV3, "C:53", 20000},
        {Op::LiveLoop, "live loop", SimModel::ZK4500s, "C:57", 10000},
        {Op::TestAll, "Test ALL", SimModel::ZK4500s, "C:0", 30000},
        {Op::Commissioning, "commissioning", SimModel::ZK4500s, "C:32", 60000},
    };
    return ops;
}

// The four fault kinds, crossed with every Ops() row in cell_data; the text is the second half of
// each row name.
const QList<QPair<SimFault::Kind, const char *>> &Faults()
{
    static const QList<QPair<SimFault::Kind, const char *>> faults = {
        {SimFault::Remove, "removal"},
        {SimFault::NoReply, "no reply"},
        {SimFault::Garbage, "garbage reply"},
        {SimFault::Short, "short reply"},
    };
    return faults;
}

// Outcome and both checks treat a button as passed only when its colour equals this exactly.
const QColor Green(0, 255, 0);
// File names the rig writes into the folder. FleetFile is written only by Prepare for
// commissioning, and CheckFiles requires every .ZK4 file to equal fleetBytes.
const QString FlashFile = QStringLiteral("ZK4500_2_10.bin");
const QString CardFile = QStringLiteral("QV3_2_20.bin");
const QString CardBootFile = QStringLiteral("QV3Boot_2_20.bin");
const QString FleetFile = QStringLiteral("FLEET.ZK4");

// The window on a simulated unit with five pictures, firmware files for its
// model and short time limits.
struct MatrixRig : UnitPagesRig
{
    // Each rig starts from five pictures and writes a 60000-byte flash image with full sums and
    // version 0210, a QV3 firmware of version 0220 and a boot loader, all before Open.
    explicit MatrixRig(const OpSpec &spec)
        : UnitPagesRig(spec.model, {1, 2, 6, 2, 8}, SimArgs(spec))
        , spec(spec)
    {
        flashImage = FirmwareFixture::ImageWithFullSums(60000, 9, "0210");
        cardImage = FirmwareFixture::Image(3000, 21, "0220");
        bootImage = FirmwareFixture::Image(1000, 22);
        FirmwareFixture::Write(folder() + "/" + FlashFile, flashImage);
        FirmwareFixture::Write(folder() + "/" + CardFile, cardImage);
        FirmwareFixture::Write(folder() + "/" + CardBootFile, bootImage);
    }

    // Card copy runs with serial 36012345 so that the 2.20 QV3 files are not refused, as they are
    // below 36000000. Commissioning needs a new unit, and every other operation uses the default
    // simulated unit.
    static QStringList SimArgs(const OpSpec &spec)
    {
        if (spec.op == Op::CardCopy)
            return {"--sim-serial", "36012345"};
        if (spec.op == Op::Commissioning)
            return {"--sim-new-unit"};
        return {};
    }

    // Start must succeed before Shorten touches the session and the tabs; the result is false only
    // when Start fails.
    bool Open()
    {
        if (!Start())
            return false;
        Shorten();
        return true;
    }

    // Limits are set again after every arrival: nothing resets them, but a
    // cell must not depend on that.
    void Shorten()
    {
        w->session().setCommandTimeoutMs(CommandLimitMs);
        w->session().setQv3PauseMs(0);
        w->unitTab->directory().PageWaitMs = TransferLimitMs;
        w->unitTab->fetch().BulkWaitMs = TransferLimitMs;
        FlashDownload &flash = w->updateTab->update().flash();
        // The whole transfer gets two transfer limits, 3000 ms, while the first report and each
        // progress wait get one, 1500 ms.
        flash.TransferTimeoutMs = 2 * TransferLimitMs;
        flash.FirstReportTimeoutMs = TransferLimitMs;
        flash.ProgressTimeoutMs = TransferLimitMs;
        w->liveTab->view().PictureTimeoutMs = TransferLimitMs;
    }

    ConfigCore &config() { return *w->configCore(); }
    SimConfig &unitConfig() { return *unit().Module<SimConfig>(); }
    // Looks up a widget by object name anywhere in the window. A miss is logged and returns null,
    // which callers pass on unchecked.
    template<typename W = QWidget>
    W *control(const QString &name) const
    {
        W *found = w->findChild<W *>(name);
        if (!found)
            qWarning("no control %s", qPrintable(name));
        return found;
    }
    // Joins the messages shown to the operator since the last clear, e.g. two messages as "a | b",
    // for the MATRIX log line.
    QString Status() const
    {
        QStringList parts = prompt.messages;
        return parts.join(QStringLiteral(" | "));
    }

    // Every picture on disk is one of the unit's, byte for byte, and every
    // manifest line names a file with its recorded bytes; no temporary file
    // is left behind; configuration files are the ones the test wrote.
    void CheckFiles()
    {
        // Holds the bytes of every picture the simulated unit has, so a file on disk passes if it
        // equals any of them, whatever its name.
        QSet<QByteArray> pictures;
        for (const auto &p : store().pictures)
            pictures.insert(store().Bytes(p));
        QDirIterator it(folder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = it.fileName();
            // A name with .jpg., .ZK4. or SHA256SUMS. followed by more text counts as a temporary
            // file, and any such file fails the cell.
            QVERIFY2(!name.contains(QLatin1String(".jpg.")) && !name.contains(QLatin1String(".ZK4."))
                         && !name.contains(QLatin1String("SHA256SUMS.")),
                     qPrintable("temporary file left: " + path));
            // readfile.jpg is exempt from the byte check.
            if (name.endsWith(QLatin1String(".jpg")) && name != QLatin1String("readfile.jpg"))
                QVERIFY2(pictures.contains(Read(path)), qPrintable("picture not as the unit holds it: " + path));
            if (name.endsWith(QLatin1String(".ZK4")))
                QCOMPARE(Read(path), fleetBytes);
            // Each entry is checked against the file it names in the manifest's own folder.
            if (name == QLatin1String(Manifest::FileName)) {
                const QString dir = it.fileInfo().absolutePath();
                for (const auto &entry : Manifest::Entries(dir))
                    QVERIFY2(Manifest::Check(dir, entry.first) == Manifest::State::Verified,
                             qPrintable("manifest line for " + entry.first));
            }
        }
    }

    // Refers to a row of the static Ops() list, which outlives every rig.
    const OpSpec &spec;
    QByteArray flashImage;
    QByteArray cardImage;
    QByteArray bootImage;
    // Empty until Prepare saves the fleet configuration for commissioning.
    QByteArray fleetBytes;
    // Set by Run before the fault can take the unit away; CheckNoFalseSuccess counts pictures
    // there.
    QString pictureFolder;
};

}

class TestFaultMatrix : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cell_data();
    void cell();

private:
    void Prepare(MatrixRig &r);
    void Run(MatrixRig &r);
    // With the fault: nothing claims success unless it really happened.
    void CheckNoFalseSuccess(MatrixRig &r);
    // On a healthy unit again: the operation does its work.
    void CheckSucceeds(MatrixRig &r);
    void CheckIdle(MatrixRig &r);
    QString Outcome(MatrixRig &r);

    // Steps returned by the faulted commissioning run, read by Outcome and CheckNoFalseSuccess.
    QList<Commissioning::StepResult> m_steps;
    // Every command the unit received during Run. It is taken after ClearReceived, so commands
    // sent while preparing are not in it.
    QStringList m_commandsDuring;
};

// Builds one row per operation and fault, 15 × 4 = 60 rows, each carrying indexes into Ops() and
// Faults() rather than enum values. For example, "flash download / no reply" carries op 10 and
// fault 1.
void TestFaultMatrix::cell_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("fault");
    for (int o = 0; o < Ops().size(); ++o)
        for (int f = 0; f < Faults().size(); ++f)
            QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(QLatin1String(Ops().at(o).name),
                                                                     QLatin1String(Faults().at(f).second))))
                << o << f;
}

// Brings the window to where the operation starts, before any fault is added, so a failure here is
// not the fault's. A failed QVERIFY returns from Prepare only, which cell() checks for.
void TestFaultMatrix::Prepare(MatrixRig &r)
{
    switch (r.spec.op) {
    case Op::DirectoryRead:
        break;
    case Op::CopySel:
        r.w->TabClick(1);
        r.Click(QStringLiteral("CmdFileSelAll"));
        break;
    case Op::ListClick:
        r.w->TabClick(1);
        QVERIFY(r.w->unitTab->ListReady());
        break;
    case Op::ConfigRead:
        r.w->TabClick(5);
    {
        // The unit gets a taxi number, plus trigger settings that differ from the defaults in
        // their second character, so a read that arrives changes the screen.
        r.unitConfig().taxiNumber = UnitConfig::Fit(QStringLiteral("TAXI-7"), UnitConfig::TaxiNumberWidth);
        // Trigger settings other than the ones the tab shows now.
        QString config = SimConfig::DefaultConfig(r.unit().Module<SimIdentity>()->firmware);
        config[1] = QLatin1Char('7');
        r.unitConfig().config = config;
        break;
    }
    case Op::ConfigWrite:
        r.w->TabClick(5);
        r.w->configTab->txtTaxiNumber->setFocus();
        r.w->configTab->txtTaxiNumber->selectAll();
        QTest::keyClicks(r.w->configTab->txtTaxiNumber, QStringLiteral("NEW-1"));
        // After typing, the indicator must show an unwritten change and the write button must be
        // enabled; otherwise the write under test would never start.
        QVERIFY(!r.w->configTab->UpdateCfgIndicator());
        QVERIFY(r.w->configTab->CmdWriteUnit->isEnabled());
        break;
    case Op::FlashDownload:
    case Op::CardCopy:
        r.w->TabClick(6);
        QVERIFY(r.w->updateTab->LstFirmware->currentItem());
        break;
    case Op::LiveLoop:
        r.w->TabClick(4);
        break;
    case Op::TestAll:
        r.w->TabClick(7);
        break;
    case Op::Commissioning: {
        // The Update tab is visited first so that a firmware file is selected for commissioning's
        // firmware step.
        r.w->TabClick(6);
        QVERIFY(r.w->updateTab->LstFirmware->currentItem());
        r.w->TabClick(5);
        // A copy of the screen configuration with taxi number FLEET-1 is saved as FLEET.ZK4. Its
        // bytes are kept for CheckFiles, and the file is chosen in the Configuration tab so that
        // commissioning writes it.
        UnitConfig fleet = r.config().records().ScreenCfg;
        fleet.TaxiNumber = UnitConfig::Fit(QStringLiteral("FLEET-1"), UnitConfig::TaxiNumberWidth);
        QString error;
        QVERIFY2(ConfigFile::Save(r.folder() + "/" + FleetFile, fleet, &error), qPrintable(error));
        r.fleetBytes = UnitPagesRig::Read(r.folder() + "/" + FleetFile);
        r.w->configTab->SetFileFolder(r.folder());
        r.w->configTab->SelectConfigFile(FleetFile);
        QCOMPARE(r.w->configTab->SelectedConfigFile(), FleetFile);
        r.w->TabClick(7);
        break;
    }
    }
}

// Starts the operation and returns once its click or call returns. Each case is one user action,
// except commissioning, which is called directly.
void TestFaultMatrix::Run(MatrixRig &r)
{
    r.pictureFolder = r.PictureFolder();
    // Clearing the unit's record here leaves m_commandsDuring with only this run's commands.
    r.unit().ClearReceived();
    switch (r.spec.op) {
    // Opening the Pictures tab starts its directory read, so the tab click is the operation
    // itself.
    case Op::DirectoryRead:
        r.w->TabClick(1);
        break;
    case Op::CopySel:
        r.Click(QStringLiteral("CmdCopy"));
        break;
    case Op::ListClick:
        // Row 1 is the second picture; CheckSucceeds expects its copy name, 00000002.
        r.ClickRow(1);
        break;
    case Op::ConfigRead:
        r.Click(QStringLiteral("CmdReadUnit"));
        break;
    case Op::ConfigWrite:
        r.Click(QStringLiteral("CmdWriteUnit"));
        break;
    case Op::FlashDownload:
    case Op::CardCopy:
        r.Click(QStringLiteral("CmdLoadSel"));
        break;
    case Op::LiveLoop: {
        LiveView &live = r.w->liveTab->view();
        // A loop that keeps going is stopped once it has drawn two pictures,
        // or after a while: the click returns when the loop has ended.
        QTimer stopper;
        // The tick count lives in a dynamic property that reads 0 before it is first set. At 50 ms
        // a tick, a loop that has drawn fewer than two pictures is stopped after about 200 ticks,
        // some ten seconds.
        QObject::connect(&stopper, &QTimer::timeout, &stopper, [&] {
            if (live.LiveRunning && (live.DrawnCount >= 2 || stopper.property("ticks").toInt() > 200))
                r.w->liveTab->CmdGetPic->click();
            stopper.setProperty("ticks", stopper.property("ticks").toInt() + 1);
        });
        stopper.start(50);
        r.Click(QStringLiteral("CmdGetPic"));
        break;
    }
    case Op::TestAll:
        r.Click(QStringLiteral("CmdTstALL"));
        break;
    case Op::Commissioning:
        // The unit holds pictures: the operator confirms once, before the first step.
        r.prompt.answers = {true};
        m_steps = r.w->testTab->core()->commissioning.CmdCommision_Click();
        break;
    }
    m_commandsDuring = r.Commands();
}

// Builds a one-line summary per operation for the MATRIX log line only; nothing is asserted here.
QString TestFaultMatrix::Outcome(MatrixRig &r)
{
    switch (r.spec.op) {
    case Op::DirectoryRead:
        return QStringLiteral("%1 rows; %2").arg(r.w->unitTab->list().RowCount()).arg(r.w->unitTab->directory().Status);
    case Op::CopySel:
    case Op::ListClick: {
        const PictureDownload &d = r.w->unitTab->download();
        return QStringLiteral("saved %1, failed %2; %3").arg(d.SavedCount).arg(d.FailedCount).arg(d.Status);
    }
    case Op::ConfigRead:
    case Op::ConfigWrite:
        return r.w->configTab->txtNeedUpdate->toPlainText().simplified();
    case Op::FlashDownload:
    case Op::CardCopy:
        return r.w->updateTab->txtProgState->text();
    case Op::LiveLoop:
        return QStringLiteral("%1 drawn; %2").arg(r.w->liveTab->view().DrawnCount).arg(r.w->liveTab->view().TxtInfo1);
    case Op::TestAll: {
        QStringList colours;
        for (TestIndicator *b : r.w->testTab->core()->tests.TestAllButtons())
            colours << b->objectName() + QLatin1Char('=') + (b->colour() == Green ? "pass" : "not passed");
        return colours.join(QLatin1Char(' '));
    }
    case Op::Commissioning: {
        QStringList failed;
        for (const auto &s : m_steps)
            if (!s.outcome.ok)
                failed << s.name;
        // An empty list after the colon means every step passed.
        return QStringLiteral("steps not passed: ") + failed.join(QLatin1Char(','));
    }
    }
    return {};
}

void TestFaultMatrix::CheckNoFalseSuccess(MatrixRig &r)
{
    switch (r.spec.op) {
    case Op::DirectoryRead: {
        const PictureDirectory &dir = r.w->unitTab->directory();
        // A read that reports nothing wrong has every picture.
        if (dir.Status.isEmpty())
            QCOMPARE(r.w->unitTab->list().RowCount(), 5);
        break;
    }
    case Op::CopySel:
    case Op::ListClick: {
        const PictureDownload &d = r.w->unitTab->download();
        // Counted in the unit's folder as it was named before the fault: a
        // unit that left has no serial number on screen any more.
        QCOMPARE(QDir(r.pictureFolder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), d.SavedCount);
        if (r.spec.op == Op::CopySel) {
            QVERIFY2(d.SavedCount < 5, "a picture the unit never sent counted as saved");
            QVERIFY(d.FailedCount > 0 || !d.Status.isEmpty());
            // The pictures before the fault are kept.
            if (r.spec.prefix.size() > 4)
                QVERIFY(d.SavedCount >= 2);
        } else {
            // A list click copies one picture, and its command is the one hit, so nothing may be
            // saved and a status must be shown.
            QCOMPARE(d.SavedCount, 0);
            QVERIFY(!d.Status.isEmpty());
        }
        break;
    }
    case Op::ConfigRead: {
        // The screen shows the unit's trigger settings, or the operator is
        // told that they could not be read.
        const UnitConfig &screen = r.config().records().ScreenCfg;
        // The screen's first 43 characters are compared with the unit's settings fitted to 45 by
        // UnitConfig::Fit.
        const bool shown = screen.Config.left(43) == UnitConfig::Fit(r.unitConfig().config, 45).left(43);
        QVERIFY2(shown || !r.prompt.messages.isEmpty(), "a failed read went unreported");
        QVERIFY2(!screen.Config.startsWith(QLatin1String("FAIL")) && !screen.Config.startsWith(QLatin1String("No USB")),
                 "a failure text shown as the configuration");
        break;
    }
    case Op::ConfigWrite:
        // A failed write must leave the indicator off and must tell the operator.
        QVERIFY2(!r.w->configTab->UpdateCfgIndicator(), "the indicator shows a write that failed as done");
        QVERIFY(!r.prompt.messages.isEmpty());
        break;
    case Op::FlashDownload:
        QVERIFY(r.w->updateTab->txtProgState->text() != QLatin1String("Programming complete"));
        // The flash must differ from the image; if the image had arrived whole, the failure report
        // would be false.
        QVERIFY(r.unit().Module<SimFirmware>()->flash != r.flashImage);
        break;
    case Op::CardCopy:
        QVERIFY(r.w->updateTab->txtProgState->text() != QLatin1String("Programming Passed"));
        break;
    case Op::LiveLoop: {
        const LiveView &live = r.w->liveTab->view();
        QCOMPARE(live.DrawnCount, 0);
        QVERIFY(!live.TxtInfo1.isEmpty());
        break;
    }
    case Op::TestAll: {
        // A test whose command was hit cannot show as passed.
        const QList<QPair<QString, QString>> uses = {
            {"CmdTstADC", "C:03"}, {"CmdTstCAM", "C:01"}, {"CmdTstStore", "C:02"},
            {"CmdTstROM", "C:00"}, {"CmdTstPSU", "C:05"}, {"CmdTstBAT", "C:05"},
        };
        bool any = false;
        for (const auto &use : uses) {
            // After a removal nothing reaches the unit: no test can pass.
            if (!m_commandsDuring.contains(use.second) && r.bus().present())
                continue;
            any = true;
            QVERIFY2(FormKit::BackColor(r.control(use.first)) != Green, qPrintable(use.first));
        }
        // At least one test must have been checked, or the cell would pass without looking.
        QVERIFY(any);
        break;
    }
    case Op::Commissioning:
        // The configuration write fails, and the run ends there: the
        // tests and the erase of a unit whose configuration failed never run.
        QVERIFY(!Commissioning::AllPassed(m_steps));
        // Five steps means the run stopped at the fifth, index 4, which must be the failed one.
        QCOMPARE(m_steps.size(), 5);
        QVERIFY2(!m_steps.at(4).outcome.ok, qPrintable(m_steps.at(4).outcome.detail));
        break;
    }
}

// Requires every busy flag across the tabs to be down and the window to be enabled. cell() calls
// this after the faulted run, after any reconnect and after visiting every tab.
void TestFaultMatrix::CheckIdle(MatrixRig &r)
{
    QVERIFY(!r.w->unitTab->list().DirReading());
    QVERIFY(!r.w->unitTab->PictureBusy);
    QVERIFY(r.w->unitTab->download().CmdCopyVisible);
    QVERIFY(!r.w->updateTab->update().Busy());
    QVERIFY(!r.w->liveTab->view().LiveLoopBusy);
    QVERIFY(!r.w->liveTab->view().LiveRunning);
    QVERIFY(!r.w->testTab->core()->tests.Busy());
    QVERIFY(!r.w->testTab->core()->commissioning.Busy());
    QVERIFY(r.w->isEnabled());
}

// Repeats the operation on the healthy unit and checks its full result. Prepare is not run again,
// so each case reopens its tab and sets up what it needs.
void TestFaultMatrix::CheckSucceeds(MatrixRig &r)
{
    switch (r.spec.op) {
    case Op::DirectoryRead:
        r.w->TabClick(1);
        QVERIFY2(r.w->unitTab->directory().Status.isEmpty(), qPrintable(r.w->unitTab->directory().Status));
        QCOMPARE(r.w->unitTab->list().RowCount(), 5);
        QVERIFY(r.w->unitTab->ListReady());
        break;
    case Op::CopySel:
        r.w->TabClick(1);
        r.Click(QStringLiteral("CmdFileSelAll"));
        r.Click(QStringLiteral("CmdCopy"));
        QCOMPARE(r.w->unitTab->download().FailedCount, 0);
        // All five of the unit's pictures must now be in the folder.
        QCOMPARE(r.SavedFiles().size(), 5);
        break;
    case Op::ListClick:
        r.w->TabClick(1);
        r.ClickRow(1);
        QCOMPARE(r.Label(QStringLiteral("TxtCopyName")), QStringLiteral("00000002"));
        QCOMPARE(r.SavedFiles().size(), 1);
        break;
    case Op::ConfigRead:
        r.w->TabClick(5);
        r.Click(QStringLiteral("CmdReadUnit"));
        QCOMPARE(r.config().records().ScreenCfg.TaxiNumber, r.unitConfig().taxiNumber);
        QVERIFY(r.w->configTab->UpdateCfgIndicator());
        break;
    case Op::ConfigWrite:
        // The tab shows what the unit holds now (the parts that did arrive
        // included); an edit of it goes through.
        r.w->TabClick(5);
        r.w->configTab->txtTaxiNumber->setFocus();
        r.w->configTab->txtTaxiNumber->selectAll();
        QTest::keyClicks(r.w->configTab->txtTaxiNumber, QStringLiteral("NEW-2"));
        QVERIFY(!r.w->configTab->UpdateCfgIndicator());
        r.Click(QStringLiteral("CmdWriteUnit"));
        QVERIFY(r.w->configTab->UpdateCfgIndicator());
        QCOMPARE(r.unitConfig().taxiNumber.trimmed(), QStringLiteral("NEW-2"));
        break;
    case Op::FlashDownload:
        r.w->TabClick(6);
        r.Click(QStringLiteral("CmdLoadSel"));
        QCOMPARE(r.w->updateTab->txtProgState->text(), QStringLiteral("Programming complete"));
        QVERIFY(r.unit().Module<SimFirmware>()->flash == r.flashImage);
        break;
    case Op::CardCopy:
        r.w->TabClick(6);
        r.Click(QStringLiteral("CmdLoadSel"));
        QCOMPARE(r.w->updateTab->txtProgState->text(), QStringLiteral("Programming Passed"));
        QVERIFY(r.unit().Module<SimFirmwareCard>()->cardFirmware.startsWith(r.cardImage));
        QVERIFY(r.unit().Module<SimFirmwareCard>()->cardBoot.startsWith(r.bootImage));
        break;
    case Op::LiveLoop:
        r.w->TabClick(4);
        // Run is reused so that the same stopper ends the loop.
        Run(r);
        QVERIFY(r.w->liveTab->view().DrawnCount >= 2);
        break;
    case Op::TestAll:
        r.w->TabClick(7);
        r.Click(QStringLiteral("CmdTstALL"));
        for (const char *name : {"CmdTstADC", "CmdTstRTC", "CmdTstPSU", "CmdTstBAT", "CmdTstROM", "CmdTstStore",
                                 "CmdTstCAM"})
            QVERIFY2(FormKit::BackColor(r.control(QLatin1String(name))) == Green, name);
        break;
    case Op::Commissioning: {
        r.w->TabClick(7);
        r.prompt.answers = {true};
        const auto steps = r.w->testTab->core()->commissioning.CmdCommision_Click();
        // A new run must go through all seven steps, every step but index 1 must pass, and the
        // fleet taxi number must reach the unit.
        QCOMPARE(steps.size(), 7);
        for (int i : {0, 2, 3, 4, 5, 6})
            QVERIFY2(steps.at(i).outcome.ok, qPrintable(steps.at(i).name + ": " + steps.at(i).outcome.detail));
        QCOMPARE(r.unitConfig().taxiNumber.trimmed(), QStringLiteral("FLEET-1"));
        break;
    }
    }
}

// The order matters: prepare, clear messages, add the fault, run under a timer and check. Then
// clear the faults, reconnect if needed, and check that the same operation succeeds.
void TestFaultMatrix::cell()
{
    QFETCH(int, op);
    QFETCH(int, fault);
    const OpSpec &spec = Ops().at(op);
    MatrixRig r(spec);
    QVERIFY(r.Open());
    Prepare(r);
    // A failed QVERIFY inside Prepare returns only from Prepare, so the cell must stop here
    // itself.
    if (QTest::currentTestFailed())
        return;
    // Messages from opening and preparing are dropped, so Status and the checks see only the
    // run's.
    r.prompt.messages.clear();

    SimFault f;
    f.kind = Faults().at(fault).first;
    f.prefix = spec.prefix;
    r.unit().AddFault(f);
    QElapsedTimer took;
    took.start();
    Run(r);
    const qint64 ms = took.elapsed();
    qInfo().noquote() << QStringLiteral("MATRIX | %1 | %2 | %3 ms | %4 | %5")
                             .arg(QLatin1String(spec.name), QLatin1String(Faults().at(fault).second))
                             .arg(ms)
                             .arg(Outcome(r), r.Status());
    // The bound is per row, e.g. 12000 ms for a directory read running under 1000 ms command and
    // 1500 ms transfer limits.
    QVERIFY2(ms < spec.boundMs, qPrintable(QStringLiteral("took %1 ms").arg(ms)));
    CheckNoFalseSuccess(r);
    r.CheckFiles();
    CheckIdle(r);

    // The unit is healthy again (and back, if it left).
    r.unit().ClearFaults();
    // Only a removal leaves the bus absent. The unit is plugged back in, the session is awaited,
    // and the limits are set again for the new arrival.
    if (!r.bus().present()) {
        r.bus().PlugIn();
        QTRY_VERIFY(r.w->session().connected());
        r.Shorten();
    }
    CheckIdle(r);
    // Every tab opens, each running its own exchange with the unit.
    for (int n = 1; n <= 7; ++n) {
        r.w->TabClick(n);
        QCOMPARE(r.w->CurrentTab, n);
    }
    CheckIdle(r);
    CheckSucceeds(r);
    r.CheckFiles();
}

QTEST_MAIN(TestFaultMatrix)
#include "tst_fault_matrix.moc"
