/*
 * Drives the main window end to end against simulated units and checks what a user would see:
 * captions, the USB status box, tab switching, settings persistence, test mode and the debug and
 * print windows. Each test builds a ShellFixture for a simulated model or for a chosen backend,
 * calls Start, then acts through mouse clicks or direct calls. It then inspects widgets, the
 * command counts the fixture reports, and the operation names the window emits through its Calling
 * signal. init clears the settings store before every test, so each run begins from an empty
 * store. Unplug and PlugIn on the fixture's bus are handled by the window asynchronously, which is
 * why those checks use the QTRY macros.
 */
#include "device/UnitSession.h"
#include "app/MainWindow.h"
#include "app/StatusLine.h"
#include "resources/StringTable.h"
#include "app/Outputwindow.h"
#include "app/PrinterDisplay.h"
#include "config/ui/ConfigTab.h"
#include "device/BackendFactory.h"
#include "device/DebugLog.h"
#include "device/DeviceLink.h"
#include "device/sim/SimBackend.h"
#include "device/sim/SimPictures.h"
#include "device/sim/SimUnit.h"
#include "info/ui/InfoTab.h"
#include "live/LiveView.h"
#include "live/ui/LiveTab.h"
#include "pictures/ui/DiskTab.h"
#include "pictures/ui/UnitTab.h"
#include "resources/FormKit.h"
#include "resources/SettingsStore.h"
#include "factory/ui/TestTab.h"
#include "tests/app/ShellFixture.h"
#include "device/sim/SimPictures.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// Pure green and red, compared exactly against the backgrounds FormKit reports for status boxes
// and buttons.
const QColor Green(0, 255, 0);
const QColor Red(255, 0, 0);

// Counts how many recorded Calling emissions name the given operation, by comparing each
// emission's first argument as a string; an empty spy gives 0.
int Calls(const QSignalSpy &spy, const QString &operation)
{
    int n = 0;
    for (const QList<QVariant> &args : spy)
        n += args.at(0).toString() == operation;
    return n;
}

// Tabs are numbered from 1 here, as in the window's CurrentTab, so n - 1 is the bar index.
// Clicking the centre of the tab's rectangle makes the change go through the same mouse path a
// user takes.
void ClickTab(MainWindow &w, int n)
{
    QTabBar *bar = w.TabStrip1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(n - 1).center());
}

}

// Each private slot is one test function; the slots ending in _data supply rows for the slot of
// the same name.
class TestAppShell : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void connectedDisplay_data();
    void connectedDisplay();
    void captionsFromStringTable();
    void removalAndArrival();
    void noUnitAtStart();
    void noUsbAccess();
    void tabRepeat_data();
    void tabRepeat();
    void leavingLiveStopsItOnce();
    void leavingConfigurationOffersOnce();
    void offButton();
    void diskFolder_data();
    void diskFolder();
    void resize_data();
    void resize();
    void settingsFirstRun();
    void settingsCarriedThrough();
    void testMode();
    void debugWindow();
    void printWindow();
    void bootFileChoice();
};

// Qt Test calls init before every test function, so no test sees settings written by an earlier
// one; settingsFirstRun depends on this to count the stored keys.
void TestAppShell::init()
{
    OpenSettings()->clear();
}

// Each row pairs a simulated model with the mode number the session must report and the exact
// window caption; the ZK4500s captions put " - " after the model name while the QV3 ones do not.
void TestAppShell::connectedDisplay_data()
{
    QTest::addColumn<SimModel>("model");
    QTest::addColumn<int>("unitMode");
    QTest::addColumn<QString>("caption");
    QTest::newRow("ZK4500s") << SimModel::ZK4500s << 1 << "ZK4500s - Full V1.25";
    QTest::newRow("QV3") << SimModel::QV3 << 2 << "QV3 Full V1.25";
    QTest::newRow("ZK4500s boot") << SimModel::ZK4500sBoot << 3 << "ZK4500s - Boot Full V1.25";
    QTest::newRow("QV3 boot") << SimModel::QV3Boot << 4 << "QV3 Boot Full V1.25";
}

void TestAppShell::connectedDisplay()
{
    QFETCH(SimModel, model);
    QFETCH(int, unitMode);
    QFETCH(QString, caption);
    ShellFixture f(model);
    QVERIFY(f.Start());
    QCOMPARE(UnitModeNumber(f.w->session().mode()), unitMode);
    QCOMPARE(f.w->windowTitle(), caption);
    QCOMPARE(f.w->TxtUSB->text(), QStringLiteral("USB OK"));
    QCOMPARE(FormKit::BackColor(f.w->TxtUSB), Green);
    QCOMPARE(f.w->liveTab->TxtInfo1->text(), QStringLiteral("System Connected"));
    // The window became active after the probe: "C:20", except on the
    // ZK4500s boot loader, which has no command pipe. A unit with pictures
    // then shows them as if the Unit tab had been chosen: its information
    // (with another "C:20") and then its directory.
    const bool pictures = model == SimModel::ZK4500s || model == SimModel::QV3;
    // Three outcomes are chosen here: the ZK4500s boot loader expects 0, the two models with
    // pictures expect 2, and the QV3 boot loader expects 1.
    QCOMPARE(f.CommandCount(QStringLiteral("C:20")), model == SimModel::ZK4500sBoot ? 0 : pictures ? 2 : 1);
    QCOMPARE(f.CommandCount(QStringLiteral("C:5500")), pictures ? 1 : 0);
    if (pictures)
        QCOMPARE(f.w->unitTab->TxtFileNumFiles->text(), QString::number(f.unit().Module<SimPictures>()->pictures.size()));
    // The fixture records any message the window put to the user; a clean connection leaves it
    // empty.
    QVERIFY(f.prompt.messages.isEmpty());
}

void TestAppShell::captionsFromStringTable()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    const QStringList tabs = {"Unit", "Disk", "Information", "Live Images", "Configuration", "Update", "Test"};
    // The seven tab captions are compared in order, so adding or reordering a tab changes this
    // list.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(f.w->TabStrip1->tabText(i), tabs.at(i));
    QCOMPARE(f.w->TabStrip1->tabToolTip(6), QStringLiteral("Test routines to check all featured of unit"));
    QCOMPARE(f.w->Frame1[5]->title(), QStringLiteral("Read Config"));
    QCOMPARE(f.w->Frame1[6]->title(), QStringLiteral("Load Test"));
    QCOMPARE(f.w->findChild<QPushButton *>("CmdCopy")->text(), QStringLiteral("&Copy Sel."));
    QCOMPARE(f.w->findChild<QPushButton *>("CmdImportConfig")->text(), QStringLiteral("Import Config form Disk"));
    QCOMPARE(f.w->findChild<QLabel *>("LblUsertxt1")->text(), QStringLiteral("User Text"));
    QCOMPARE(f.w->CmdOFF->toolTip(), QStringLiteral("Switches off unit. All contacts must be OPEN"));
    // Only the first 27 characters of this tooltip are compared, so the rest of its text can
    // change freely.
    QCOMPARE(f.w->findChild<QWidget *>("txtNeedUpdate")->toolTip().left(27), QStringLiteral("Configuration indicator, RE"));
    QCOMPARE(f.w->unitTab->CmdAnimate->text(), QStringLiteral("&Hide Pics"));
}

void TestAppShell::removalAndArrival()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    // Several controls are first put into a non-default state, so the checks after the unplug show
    // which of them a removal resets.
    QLineEdit *serial = f.w->infoTab->Box(QStringLiteral("TxtSerNO"));
    serial->setText(QStringLiteral("35012345"));
    QPushButton *adc = f.w->findChild<QPushButton *>("CmdTstADC");
    FormKit::SetBackColor(adc, Red);
    f.w->configTab->CmdFormat->setText(QStringLiteral("Pass"));
    auto *progState = f.w->findChild<QLineEdit *>("txtProgState");
    progState->setText(QStringLiteral("Programming failed"));
    FormKit::SetBackColor(progState, Red);

    f.bus().Unplug();
    // The removal caption differs from the one shown when the program starts without a unit (see
    // noUnitAtStart).
    QTRY_COMPARE(f.w->windowTitle(), QStringLiteral("Vimbrola No Unit Full V1.25"));
    QCOMPARE(f.w->TxtUSB->text(), QStringLiteral("USB OFF"));
    QCOMPARE(FormKit::BackColor(f.w->TxtUSB), Red);
    QVERIFY(serial->text().isEmpty());
    QCOMPARE(FormKit::BackColor(adc), QColor(0xFF, 0xFF, 0xC0));
    QCOMPARE(f.w->configTab->CmdFormat->text(), QStringLiteral("Erase all Pictures"));
    QVERIFY(progState->text().isEmpty());
    QVERIFY(FormKit::BackColor(progState) != Red);
    // After a removal, a command still returns a reply, and that reply shows as "No USB".
    QCOMPARE(f.w->session().Command(QStringLiteral("C:20")).Shown(), QStringLiteral("No USB"));

    // Stale text is put back before the arrival, so the next check shows that an arrival clears
    // the serial box as well.
    serial->setText(QStringLiteral("stale"));
    f.bus().PlugIn();
    QTRY_COMPARE(f.w->windowTitle(), QStringLiteral("ZK4500s - Full V1.25"));
    QCOMPARE(f.w->TxtUSB->text(), QStringLiteral("USB OK"));
    QVERIFY(serial->text().isEmpty());
}

void TestAppShell::noUnitAtStart()
{
    ShellFixture f(SimModel::ZK4500s);
    // The unit is taken off the bus before Start, so the window starts with no unit at all.
    f.Unplugged();
    QVERIFY(f.Start());
    QCOMPARE(UnitModeNumber(f.w->session().mode()), 0);
    QCOMPARE(f.w->TxtUSB->text(), QStringLiteral("USB OFF"));
    QCOMPARE(FormKit::BackColor(f.w->TxtUSB), Red);
    QCOMPARE(f.w->windowTitle(), QStringLiteral("QV3 / ZK4500s - No Unit Full V1.25"));
    // Every tab can be visited without a unit.
    for (int n = 1; n <= 7; ++n)
        ClickTab(*f.w, n);
    QCOMPARE(f.w->CurrentTab, 7);
}

void TestAppShell::noUsbAccess()
{
    BackendChoice choice;
    // The backend is built from a choice holding a single id entry, and ParseList must accept that
    // text; with this backend the window finds no unit at start.
    QVERIFY(UsbId::ParseList(QStringLiteral("dead:beef"), &choice.ids));
    ShellFixture f(CreateBackend(choice));
    QVERIFY(f.Start());
    QCOMPARE(UnitModeNumber(f.w->session().mode()), 0);
    QCOMPARE(f.w->TxtUSB->text(), QStringLiteral("USB OFF"));
    // Why there is no unit is told in the debug window.
    QVERIFY(!f.w->debug().text().trimmed().isEmpty());
    // The reason is shown both in the debug log and in the output window.
    QVERIFY(f.w->outputWindow()->Text1->toPlainText().contains(QStringLiteral("No unit found on USB")));
}

// Each row gives a tab, the operation it runs on entry and whether clicking the already shown tab
// runs it again. The Disk and Test rows name UpdateCfgIndicator, so for them the two count checks
// in tabRepeat test the same operation.
void TestAppShell::tabRepeat_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("repeats");
    QTest::newRow("Unit") << 1 << "ReadPictureDirectory" << true;
    QTest::newRow("Disk") << 2 << "UpdateCfgIndicator" << false;
    QTest::newRow("Information") << 3 << "ReadUnitInfo" << true;
    QTest::newRow("Live Images") << 4 << "ReadVideoRegisters" << false;
    QTest::newRow("Configuration") << 5 << "ReadUnitConfig" << true;
    QTest::newRow("Update") << 6 << "ReadUpdateInfo" << true;
    QTest::newRow("Test") << 7 << "UpdateCfgIndicator" << false;
}

void TestAppShell::tabRepeat()
{
    QFETCH(int, tab);
    QFETCH(QString, action);
    QFETCH(bool, repeats);
    ShellFixture f(SimModel::QV3);
    QVERIFY(f.Start());
    // The window first moves to some other tab (Disk when Unit is tested, Unit otherwise), so the
    // next click is a real change of tab. The spy is created after this, so it counts only what
    // the target tab runs.
    ClickTab(*f.w, tab == 1 ? 2 : 1);
    QSignalSpy spy(f.w.get(), &MainWindow::Calling);
    ClickTab(*f.w, tab);
    QCOMPARE(f.w->CurrentTab, tab);
    QVERIFY(f.w->Frame1[tab - 1]->isVisible());
    for (int i = 0; i < 7; ++i)
        QCOMPARE(f.w->Frame1[i]->isVisibleTo(f.w.get()), i == tab - 1);
    QCOMPARE(Calls(spy, action), 1);
    // Every change of tab updates the configuration indicator exactly once.
    QCOMPARE(Calls(spy, QStringLiteral("UpdateCfgIndicator")), 1);
    ClickTab(*f.w, tab);
    QCOMPARE(Calls(spy, action), repeats ? 2 : 1);
    QCOMPARE(f.w->PreviousTab, tab);
    // The Update tab fills its firmware list on both clicks, even though the list was already
    // filled by the first one.
    if (tab == 6)
        QCOMPARE(Calls(spy, QStringLiteral("FillFirmwareList")), 2);
}

void TestAppShell::leavingLiveStopsItOnce()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    ClickTab(*f.w, 4);
    // Entering the Live Images tab sets the Unit tab's stop request.
    QVERIFY(f.w->unitTab->StopRequest);
    f.w->liveTab->view().LiveRunning = true;
    // Live capture is marked as running and the unit's received commands are cleared, so the count
    // below covers only the two tab changes that follow.
    f.unit().ClearReceived();
    ClickTab(*f.w, 1);
    ClickTab(*f.w, 3);
    // Only the first change away from Live Images sends C:571. The second change, made after
    // LiveRunning was cleared, sends nothing more.
    QCOMPARE(f.CommandCount(QStringLiteral("C:571")), 1);
    QVERIFY(!f.w->liveTab->view().LiveRunning);
}

void TestAppShell::leavingConfigurationOffersOnce()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    QSignalSpy spy(f.w.get(), &MainWindow::Calling);
    ClickTab(*f.w, 5);
    // Entering Configuration reads the unit's configuration and shows it once each.
    QCOMPARE(Calls(spy, QStringLiteral("ReadUnitConfig")), 1);
    QCOMPARE(Calls(spy, QStringLiteral("ShowConfig")), 1);
    ClickTab(*f.w, 2);
    ClickTab(*f.w, 3);
    // Leaving Configuration offers to send an unsent configuration. A later change between two
    // other tabs does not offer again.
    QCOMPARE(Calls(spy, QStringLiteral("OfferUnsentConfig")), 1);
    ClickTab(*f.w, 5);
    QCOMPARE(Calls(spy, QStringLiteral("ReadUnitConfig")), 2);
    // Coming back re-reads the configuration but makes no offer; an offer is made only on leaving.
    QCOMPARE(Calls(spy, QStringLiteral("OfferUnsentConfig")), 1);
    // Closing while the Configuration tab is shown offers once more.
    f.w->close();
    QCOMPARE(Calls(spy, QStringLiteral("OfferUnsentConfig")), 2);
}

void TestAppShell::offButton()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    QSignalSpy spy(f.w.get(), &MainWindow::Calling);
    ClickTab(*f.w, 5);
    // The OFF button is pressed while Configuration is shown, so the offer to send the
    // configuration comes first and then C:420 is sent exactly once.
    QTest::mouseClick(f.w->CmdOFF, Qt::LeftButton);
    QCOMPARE(Calls(spy, QStringLiteral("OfferUnsentConfig")), 1);
    QCOMPARE(f.CommandCount(QStringLiteral("C:420")), 1);
    // The unit switches itself off, which the window sees as a removal.
    QTRY_COMPARE(f.w->TxtUSB->text(), QStringLiteral("USB OFF"));
}

void TestAppShell::diskFolder_data()
{
    // Each row gives the serial to put in the Information tab, whether a folder for it is created,
    // and the folder the Disk tab must open.
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("makeFolder");
    QTest::addColumn<QString>("expected");  // relative to the program folder
    // Only the row whose folder exists opens a unit folder. An empty serial, the literal "NO USB",
    // a missing folder or a serial containing path parts all fall back to the program folder.
    QTest::newRow("no serial") << "" << false << "";
    QTest::newRow("NO USB") << "NO USB" << false << "";
    QTest::newRow("unit folder") << "35012345" << true << "/SNo35012345";
    QTest::newRow("unit folder missing") << "35012345" << false << "";
    QTest::newRow("serial with a path") << "1/../../etc" << false << "";
}

void TestAppShell::diskFolder()
{
    QFETCH(QString, serial);
    QFETCH(bool, makeFolder);
    QFETCH(QString, expected);
    ShellFixture f(SimModel::ZK4500s);
    if (makeFolder)
        QVERIFY(QDir(f.folder()).mkpath(QStringLiteral("SNo") + serial));
    // A single picture is written into the expected folder, so a file list holding exactly one
    // entry shows that this folder, and no other, was listed.
    QFile picture(f.folder() + expected + QStringLiteral("/a.jpg"));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.close();
    QVERIFY(f.Start());
    f.w->infoTab->Box(QStringLiteral("TxtSerNO"))->setText(serial);
    // The print button is enabled first, so the check at the end shows that entering the Disk tab
    // disables it.
    f.w->diskTab->CmdBrPrint->setEnabled(true);
    ClickTab(*f.w, 2);
    // cleanPath removes the trailing slash and any doubled separators, and turns an empty expected
    // part into the program folder itself.
    const QString want = QDir::cleanPath(f.folder() + expected);
    QCOMPARE(f.w->diskTab->DirPath(), want);
    QCOMPARE(f.w->diskTab->FilePath(), want);
    QCOMPARE(f.w->diskTab->FilePattern(), QStringLiteral("*.jpg"));
    QCOMPARE(f.w->diskTab->File1->count(), 1);
    QVERIFY(!f.w->diskTab->CmdBrPrint->isEnabled());
}

void TestAppShell::resize_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("wantWidth");
    QTest::addColumn<double>("wantHeight");
    // The requested height is not kept. At 12000 wide the outer height settles at 7866, and a
    // width below 11040 is raised to 11040 with a height of 7125.
    QTest::newRow("12000 wide") << 12000.0 << 7125.0 << 12000.0 << 7866.0;
    QTest::newRow("too small") << 10000.0 << 9000.0 << 11040.0 << 7125.0;
}

void TestAppShell::resize()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, wantWidth);
    QFETCH(double, wantHeight);
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    f.w->ResizeTwips(width, height);
    // QTRY waits for the resize to settle. Height and width may each be off by up to 15 after
    // conversion.
    QTRY_VERIFY(qAbs(f.w->OuterTwips().height - wantHeight) <= 15);
    QVERIFY(qAbs(f.w->OuterTwips().width - wantWidth) <= 15);
    // The picture areas keep their aspect and the status box stays at the right edge.
    QLabel *image1 = f.w->unitTab->Image1;
    // Image1 keeps a height of 4215/5460 of its width, within 2 pixels.
    QVERIFY(qAbs(image1->width() * 4215.0 / 5460 - image1->height()) <= 2);
    // The USB box moves by the same amount the window grew. For the 12000 row it sits at
    // ToPixels(12000 - 11040 + 9240) = ToPixels(10200).
    QCOMPARE(f.w->TxtUSB->x(), Twips::ToPixels(wantWidth - 11040 + 9240));
    // The tab strip fills the window's width with the pictures' panels.
    QVERIFY(qAbs(f.w->TabStrip1->width() - f.w->width()) <= Twips::ToPixels(120));
}

void TestAppShell::settingsFirstRun()
{
    {
        // With an empty store the window opens at (0, 0), 11040 wide, with no configuration file
        // selected.
        ShellFixture f(SimModel::ZK4500s);
        QVERIFY(f.Start());
        QCOMPARE(f.w->pos(), QPoint(0, 0));
        QCOMPARE(f.w->OuterTwips().width, 11040.0);
        QVERIFY(f.w->configTab->SelectedConfigFile().isEmpty());
        f.w->close();
    }
    auto store = OpenSettings();
    store->beginGroup(QStringLiteral("Parameters"));
    // Closing writes exactly eight keys under Parameters, and the flag among them is stored as the
    // text "True".
    QCOMPARE(store->childKeys().size(), 8);
    QCOMPARE(store->value("NumUserArr").toString(), QStringLiteral("0"));
    QCOMPARE(store->value("DefaultUserArr").toString(), QStringLiteral("1"));
    QCOMPARE(store->value("UnitCurCfgFile").toString(), QString());
    QCOMPARE(store->value("WindowTop").toString(), QStringLiteral("0"));
    QCOMPARE(store->value("WindowLeft").toString(), QStringLiteral("0"));
    QCOMPARE(store->value("WindowWidth").toString(), QStringLiteral("11040"));
    QCOMPARE(store->value("WindowHeight").toString(), QStringLiteral("7125"));
    QCOMPARE(store->value("AnimatePicDownload").toString(), QStringLiteral("True"));
    store->endGroup();
    // The language is written by the language dialog alone.
    QVERIFY(!store->contains(QStringLiteral("Settings/Language")));
}

void TestAppShell::settingsCarriedThrough()
{
    {
        auto store = OpenSettings();
        store->setValue(QStringLiteral("Parameters/NumUserArr"), QStringLiteral("7"));
        store->setValue(QStringLiteral("Parameters/DefaultUserArr"), QStringLiteral("-3"));
        store->setValue(QStringLiteral("Parameters/UnitCurCfgFile"), QStringLiteral("b.ZK4"));
        store->setValue(QStringLiteral("Parameters/WindowWidth"), QStringLiteral("12000"));
        store->setValue(QStringLiteral("Parameters/WindowHeight"), QStringLiteral("9999"));
        store->setValue(QStringLiteral("Parameters/AnimatePicDownload"), QStringLiteral("False"));
    }
    {
        ShellFixture f(SimModel::ZK4500s);
        // Three files whose names differ only in case are created, and the selection must be
        // exactly the stored "b.ZK4".
        for (const char *name : {"a.ZK4", "b.ZK4", "B.zk4"}) {
            QFile file(f.folder() + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(f.Start());
        QCOMPARE(f.w->configTab->SelectedConfigFile(), QStringLiteral("b.ZK4"));
        // The two numbers are read back as written, including the negative one.
        QCOMPARE(f.w->NumUserArr, 7);
        QCOMPARE(f.w->DefaultUserArr, -3);
        // The stored flag is never read: downloads always start animated.
        QVERIFY(f.w->unitTab->AnimateDownload);
        // The stored height of 9999 is not used; for a width of 12000 the height settles at 7866,
        // as in the resize rows.
        QTRY_VERIFY(qAbs(f.w->OuterTwips().height - 7866) <= 15);
        // The field is cleared before closing, so the "False" read back at the end reflects what
        // the window writes from this field on close.
        f.w->unitTab->AnimateDownload = false;
        f.w->close();
    }
    auto store = OpenSettings();
    QCOMPARE(store->value("Parameters/NumUserArr").toString(), QStringLiteral("7"));
    QCOMPARE(store->value("Parameters/DefaultUserArr").toString(), QStringLiteral("-3"));
    QCOMPARE(store->value("Parameters/UnitCurCfgFile").toString(), QStringLiteral("b.ZK4"));
    QCOMPARE(store->value("Parameters/WindowWidth").toString(), QStringLiteral("12000"));
    QCOMPARE(store->value("Parameters/AnimatePicDownload").toString(), QStringLiteral("False"));
}

void TestAppShell::testMode()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    const QStringList engineering = TestTab::EngineeringNames() + LiveTab::EngineeringNames();
    // The two name lists together must hold 60 controls (8 + 32 + 4 + 8 + 8), so adding or
    // removing one changes this sum.
    QCOMPARE(engineering.size(), 8 + 32 + 4 + 8 + 8);
    // qFatal stops the whole run when a name has no control, so a renamed control cannot pass
    // silently. isHidden reports only an explicit hide, so the check does not depend on whether
    // the window itself is on screen.
    auto shown = [&w](const QString &name) {
        QWidget *widget = w.findChild<QWidget *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return !widget->isHidden();
    };
    const QStringList always = TestTab::TestButtonNames() + QStringList{"CmdUSBStore", "CmdFormat", "CmdGetPic"};
    // Engineering controls are shown exactly when test mode is on. The test buttons and the three
    // named commands stay shown in both modes.
    auto check = [&](bool mode) {
        QCOMPARE(w.TestMode, mode);
        for (const QString &name : engineering)
            QVERIFY2(shown(name) == mode, qPrintable(name));
        for (const QString &name : always)
            QVERIFY2(shown(name), qPrintable(name));
    };
    // Test mode starts off, and switching on and then off again must bring back the first state
    // completely.
    check(false);
    w.SetTestMode(true);
    check(true);
    QVERIFY(shown(QStringLiteral("ticPort2_7")));
    w.SetTestMode(false);
    check(false);
}

void TestAppShell::debugWindow()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    Outputwindow *out = f.w->outputWindow();
    QVERIFY(!out->isVisible());
    QCOMPARE(out->windowTitle(), QStringLiteral("Output"));
    // Replies are echoed into the hidden window too.
    f.w->session().Command(QStringLiteral("C:22")).Shown();
    QVERIFY(out->Text1->toPlainText().contains(QStringLiteral("35012345")));

    QPushButton *button = f.w->testTab->CmdDebug;
    QCOMPARE(button->text(), QStringLiteral("Show Debug"));
    // The same button shows and hides the window, and its caption always names the next action.
    button->click();
    QVERIFY(out->isVisible());
    QCOMPARE(button->text(), QStringLiteral("Hide Debug"));
    button->click();
    QVERIFY(!out->isVisible());
    QCOMPARE(button->text(), QStringLiteral("Show Debug"));

    // Clear empties both the output window's text and the session's debug log.
    out->Clear->click();
    QVERIFY(out->Text1->toPlainText().isEmpty());
    QVERIFY(f.w->debug().text().isEmpty());
}

void TestAppShell::printWindow()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    PrinterDisplay *print = f.w->printerDisplay();
    QPushButton *button = f.w->testTab->CmdShowPrint;
    QCOMPARE(button->text(), QStringLiteral("Show Print Window"));
    button->click();
    QVERIFY(print->isVisible());
    QCOMPARE(print->windowTitle(), QStringLiteral("Printer Output Display"));
    QCOMPARE(button->text(), QStringLiteral("Hide Print Window"));
    // The whole sheet shows on the screen, in its proportions.
    const QRect screen = print->screen()->availableGeometry();
    // The failure message gives the window's size and position, so a placement off the screen can
    // be read from the log.
    QVERIFY2(screen.contains(QRect(print->pos(), print->size())), qPrintable(QStringLiteral("%1x%2 at %3,%4")
        .arg(print->width()).arg(print->height()).arg(print->x()).arg(print->y())));
    // The width over the height must be within 0.01 of 11220/16230, which is about 0.691.
    QVERIFY(qAbs(double(print->width()) / print->height() - 11220.0 / 16230) < 0.01);
    button->click();
    QVERIFY(!print->isVisible());
    QCOMPARE(button->text(), QStringLiteral("Show Print Window"));
}

void TestAppShell::bootFileChoice()
{
    ShellFixture f(SimModel::ZK4500sBoot);
    // A 512-byte boot file is written into the program folder before Start, so the Test tab's list
    // finds it at startup.
    QFile boot(f.folder() + QStringLiteral("/usb_boot_12.bin"));
    QVERIFY(boot.open(QIODevice::WriteOnly));
    boot.write(QByteArray(512, '\x5a'));
    boot.close();
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    // With the boot-loader model the window opens on the Test tab and the session waits for a boot
    // file to be chosen.
    QCOMPARE(w.CurrentTab, 7);
    QVERIFY(w.session().BootFileAwaited());
    QListWidget *list = w.testTab->fllstusbboot;
    QPushButton *select = w.testTab->cmdSelusbboot;
    QCOMPARE(list->count(), 1);
    QCOMPARE(FormKit::BackColor(select), Red);

    // Nothing chosen: the button only turns red.
    QTest::mouseClick(select, Qt::LeftButton);
    QCOMPARE(FormKit::BackColor(select), Red);
    QVERIFY(w.session().BootFileAwaited());

    // Clicking the item selects it, which turns the select button green.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(FormKit::BackColor(select), Green);
    QTest::mouseClick(select, Qt::LeftButton);
    // Pressing select with a file chosen hands the file over, so the session no longer waits.
    QVERIFY(!w.session().BootFileAwaited());
    // The boot loader runs its code and comes back with the firmware.
    QTRY_COMPARE_WITH_TIMEOUT(w.windowTitle(), QStringLiteral("ZK4500s - Full V1.25"), 5000);
    QCOMPARE(UnitModeNumber(w.session().mode()), 1);
    QCOMPARE(w.TxtUSB->text(), QStringLiteral("USB OK"));
    QVERIFY(f.prompt.messages.isEmpty());
    // Taken: the line says so, in place of the boot loader's instruction.
    QCOMPARE(w.statusLine->Message(), Txt(614).arg(QStringLiteral("usb_boot_12.bin")));
}

// QTEST_MAIN creates the application and runs every private slot in order. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestAppShell)
#include "tst_app_shell.moc"
