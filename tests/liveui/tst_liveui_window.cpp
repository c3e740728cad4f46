#include "app/StatusLine.h"
#include "device/DeviceLink.h"
#include "device/sim/SimLive.h"
#include "device/sim/SimUnit.h"
#include "live/LiveView.h"
#include "live/VideoRegisterPanel.h"
#include "live/ui/LiveTab.h"
#include "resources/StringTable.h"
#include "tests/app/ShellFixture.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

void ClickTab(MainWindow &w, int n)
{
    QTabBar *bar = w.TabStrip1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(n - 1).center());
}

}

// The live loop inside the main window: the tab strip stops it.
class TestLiveUiWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leavingTheTabStopsTheLoopOnce_data()
    {
        QTest::addColumn<int>("other");
        QTest::newRow("Unit") << 1;
        QTest::newRow("Disk") << 2;
        QTest::newRow("Information") << 3;
        QTest::newRow("Configuration") << 5;
    }
    void leavingTheTabStopsTheLoopOnce()
    {
        QFETCH(int, other);
        ShellFixture f(SimModel::ZK4500s);
        QVERIFY(f.Start());
        ClickTab(*f.w, 4);
        LiveView &live = f.w->liveTab->view();
        live.PictureTimeoutMs = 2000;
        QObject::connect(&live, &LiveView::PictureDrawn, f.w.get(), [&] {
            if (live.DrawnCount == 1)
                QTimer::singleShot(0, f.w.get(), [&] { ClickTab(*f.w, other); });
            else if (live.DrawnCount == 5 && live.LiveRunning)
                live.CmdGetPicClick();  // the tab did not stop it: end the test
        });
        f.unit().ClearReceived();
        f.w->liveTab->CmdGetPic->click();

        QCOMPARE(f.w->CurrentTab, other);
        // The picture being waited for (or the writes after it) ends the loop.
        QVERIFY(live.DrawnCount <= 2);
        QCOMPARE(f.CommandCount("C:571"), 1);
        QVERIFY(!live.LiveRunning);
        QVERIFY(!live.LiveLoopBusy);
        QCOMPARE(f.w->liveTab->CmdGetPic->text(), Txt(147));
        QVERIFY(!f.unit().Module<SimLive>()->streaming);
        // Back and away again: nothing more to stop.
        ClickTab(*f.w, 4);
        ClickTab(*f.w, other == 1 ? 2 : 1);
        QCOMPARE(f.CommandCount("C:571"), 1);
    }

    // Register writes made on the Live tab are logged when the window
    // closes with the session still open, not lost.
    void registerWritesAreLoggedWhenTheWindowCloses()
    {
        ShellFixture f(SimModel::ZK4500s);
        QVERIFY(f.Start());
        ClickTab(*f.w, 4);
        VideoRegisterPanel &panel = f.w->liveTab->panel();
        panel.SetContrast(0x50);
        f.w->liveTab->view().Picture1Click();
        QCOMPARE(f.CommandCount("C:370B50"), 1);
        const auto logged = [&f] {
            QFile log(f.folder() + "/audit.log");
            return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        };
        // The session goes on while the tab is shown.
        QVERIFY(!logged().contains("video registers written"));
        f.w->close();
        const QByteArray text = logged();
        QCOMPARE(text.count("\tvideo registers written\t"), 1);
        QVERIFY2(text.contains("0B (contrast) 47->50 confirmed by the unit"), text.constData());
    }

    void tabReadsTheRegistersAndLoadResetsTheFlags()
    {
        ShellFixture f(SimModel::ZK4500s);
        QVERIFY(f.Start());
        const LiveView &live = f.w->liveTab->view();
        QVERIFY(!live.LiveRunning && !live.LiveLoopBusy && !live.LiveChecked);
        QCOMPARE(f.w->liveTab->CmdGetPic->text(), Txt(147));
        f.unit().Module<SimLive>()->registers[0x0B] = 0x47;
        f.unit().ClearReceived();
        ClickTab(*f.w, 4);
        for (const char *read : {"C:380A", "C:380B", "C:3809", "C:3808", "C:3803", "C:3802"})
            QCOMPARE(f.CommandCount(QString::fromLatin1(read)), 1);
        QCOMPARE(f.w->findChild<QWidget *>("sldrADCcont")->property("value").toInt(), 0x47);
        QVERIFY(f.w->liveTab->CmdGetPic->hasFocus());
    }

    void qv3ShowsWhyThereIsNoLivePicture()
    {
        ShellFixture f(SimModel::QV3);
        QVERIFY(f.Start());
        ClickTab(*f.w, 4);
        // Live cannot be pressed on a QV3; its tooltip and the status line
        // say why.
        QVERIFY(!f.w->liveTab->CmdGetPic->isEnabled());
        f.w->liveTab->CmdGetPic->click();
        QCOMPARE(f.w->liveTab->CmdGetPic->toolTip(), Txt(522));
        QVERIFY(f.w->statusLine->Message().contains("does not send live pictures"));
        QVERIFY(!f.w->liveTab->view().LiveLoopBusy);
        QCOMPARE(f.w->liveTab->CmdGetPic->text(), Txt(147));
    }
};

QTEST_MAIN(TestLiveUiWindow)
#include "tst_liveui_window.moc"
