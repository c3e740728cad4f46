/*
 * Drives the Live Images tab on a simulated unit through its widgets: the Live/Stop button,
 * sliders, register boxes, tick boxes, picture label and info line. TabFixture shows the tab and
 * clears the command log. On each PictureDrawn it records the button caption after the first
 * picture, and once DrawnCount reaches stopAt it queues a second click on CmdGetPic. Run sets
 * stopAt and makes the first click. Controls are found by object name. Results are checked against
 * the commands the unit received, the camera's registers and scenes, and the view's LiveRunning
 * and LiveLoopBusy flags.
 */
#include "device/sim/SimLive.h"
#include "live/LivePicture.h"
#include "live/LiveView.h"
#include "live/VideoRegisterPanel.h"
#include "live/ui/LiveTab.h"
#include "resources/FormKit.h"
#include "resources/StringTable.h"
#include "tests/support/SimHarness.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

namespace {

// The Live Images tab on a simulated unit. Run(n) presses "Live" and, once n
// pictures are drawn, "Stop", the way the operator would: both are clicks
// on CmdGetPic, the second one made while the loop runs.
struct TabFixture
{
    explicit TabFixture(SimModel model = SimModel::ZK4500s)
        : sim(model)
        , tab(*sim.session)
    {
        tab.view().PictureTimeoutMs = 2000;
        tab.show();
        sim.unit().ClearReceived();
        QObject::connect(&tab.view(), &LiveView::PictureDrawn, &tab, [this] {
            if (tab.view().DrawnCount == 1)
                captionWhileRunning = tab.CmdGetPic->text();
            if (tab.view().DrawnCount == stopAt)
                QTimer::singleShot(0, tab.CmdGetPic, &QPushButton::click);
        });
    }
    void Run(int drawn)
    {
        stopAt = drawn;
        tab.CmdGetPic->click();
    }
    QStringList Sent()
    {
        return sim.unit().ReceivedCommands();
    }
    template <class W>
    W *Control(const QString &name) { return tab.findChild<W *>(name); }
    SimLive &camera() { return *sim.unit().Module<SimLive>(); }

    SimHarness sim;
    LiveTab tab;
    int stopAt = 0;
    QString captionWhileRunning;
};

QImage Shown(const QLabel *box)
{
    // Converting to RGB32 makes comparisons with ToDisplay results independent of the pixmap's
    // stored format.
    return box->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

}

class TestLiveUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void liveDrawsIntoThePictureBoxAndStopEndsIt()
    {
        TabFixture f;
        QVERIFY(f.tab.Picture1->pixmap().isNull());
        f.Run(2);
        // The caption recorded during the run differs from the caption the button shows once the
        // loop has ended.
        QCOMPARE(f.captionWhileRunning, Txt(148));
        QCOMPARE(f.tab.CmdGetPic->text(), Txt(147));
        // "Stop" came while frame 3 was asked for; frame 0 is never drawn,
        // frame 3 ends the loop and is on show.
        QCOMPARE(f.tab.view().DrawnCount, 3);
        const QImage shown = Shown(f.tab.Picture1);
        QCOMPARE(shown.size(), QSize(352, 272));
        // The last drawn frame is Scene(3), not Scene(2), as shown by matching one and not the
        // other.
        QCOMPARE(shown, LivePicture::ToDisplay(f.camera().Scene(3)).convertToFormat(QImage::Format_RGB32));
        QVERIFY(shown != LivePicture::ToDisplay(f.camera().Scene(2)).convertToFormat(QImage::Format_RGB32));
        QCOMPARE(Shown(f.tab.PicHistogram), f.tab.view().HistogramImage.convertToFormat(QImage::Format_RGB32));
        // The closing "C:571" is sent exactly once and is the last command.
        QCOMPARE(f.Sent().count("C:571"), 1);
        QCOMPARE(f.Sent().last(), QString("C:571"));
        QVERIFY(!f.tab.view().LiveRunning);
        QVERIFY(!f.tab.view().LiveLoopBusy);
        QVERIFY(!f.camera().streaming);
    }

    void twoSliderMovesSendTheLatestOnce()
    {
        TabFixture f;
        auto *slider = f.Control<QSlider>("sldrADCbright");
        QObject::connect(&f.tab.view(), &LiveView::PictureDrawn, &f.tab, [&] {
            if (f.tab.view().DrawnCount == 1)
                QTimer::singleShot(0, slider, [slider] {
                    slider->setValue(100);
                    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);  // 105
                });
        });
        f.Run(2);
        QCOMPARE(f.Control<QLineEdit>("TxtADCbright")->text(), QString("105"));
        const QStringList sent = f.Sent();
        // Only the latest value, 105 = 0x69, is written, once, and only after the last "C:57"
        // picture request.
        QCOMPARE(sent.filter("C:370A"), QStringList({"C:370A69"}));
        QVERIFY(sent.indexOf("C:370A69") > sent.lastIndexOf("C:57"));
        QCOMPARE(f.camera().registers[0x0A], quint8(105));
        QVERIFY(!f.tab.panel().BrightPending);
    }

    void readShowsRegistersOnTheControls()
    {
        TabFixture f;
        f.camera().registers[0x09] = 0x81;
        f.camera().registers[0x02] = 0xC0;
        f.camera().registers[0x0A] = 0x80;
        f.tab.ReadVideoRegisters();
        QCOMPARE(f.Control<QSlider>("sldrADCbright")->value(), 128);
        QCOMPARE(f.Control<QLineEdit>("TxtPort9")->text(), QString("129"));
        QCOMPARE(f.Control<QLineEdit>("TxtPort2")->text(), QString("192"));
        for (int k = 0; k < 8; ++k) {
            QCOMPARE(f.Control<QCheckBox>(FormKit::ArrayName("ticPort9", k))->isChecked(), k == 0 || k == 7);
            // 192 = 0xC0 sets ticks 6 and 7 on Port 2.
            QCOMPARE(f.Control<QCheckBox>(FormKit::ArrayName("ticPort2", k))->isChecked(), k >= 6);
        }

        // A click on a box changes its bank's value; unclicking restores it.
        auto *tic = f.Control<QCheckBox>("ticPort2_3");
        // Ticking bit 3 adds 8 to 192; the second click removes it.
        tic->click();
        QCOMPARE(f.Control<QLineEdit>("TxtPort2")->text(), QString("200"));
        QVERIFY(f.tab.panel().port(VideoRegisterPanel::Port2).pending);
        tic->click();
        QCOMPARE(f.Control<QLineEdit>("TxtPort2")->text(), QString("192"));
    }

    void badValueBox_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("reg");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("tickFirst");
        // Columns: bank name, register in hex, typed text, and whether a tick is clicked before
        // typing (leaving the bank pending) or after it (a click on a bad box).
        QTest::newRow("letters after a change") << "Port9" << "09" << "1x" << true;
        QTest::newRow("too big after a change") << "Port8" << "08" << "256" << true;
        QTest::newRow("blank, then a click") << "Port3" << "03" << "" << false;
        QTest::newRow("negative, then a click") << "Port2" << "02" << "-4" << false;
    }
    void badValueBox()
    {
        QFETCH(QString, bank);
        QFETCH(QString, reg);
        QFETCH(QString, typed);
        QFETCH(bool, tickFirst);
        TabFixture f;
        auto *box = f.Control<QLineEdit>("Txt" + bank);
        auto *tic = f.Control<QCheckBox>("tic" + bank + "_1");
        if (tickFirst)
            tic->click();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, typed);
        QCOMPARE(box->text(), typed);
        // The box turns red as soon as its text is not a register value.
        QCOMPARE(FormKit::BackColor(box), QColor(255, 0, 0));
        if (!tickFirst) {
            tic->click();
            QCOMPARE(box->text(), typed);
        }
        // One picture makes the pending writes go out. The bad bank sends no write, and the info
        // line names it. insert(4, ' ') turns "Port9" into "Port 9" in place.
        f.Run(1);
        QVERIFY(f.Sent().filter("C:37" + reg).isEmpty());
        QVERIFY(f.tab.TxtInfo1->text().contains("not a register value"));
        QVERIFY(f.tab.TxtInfo1->text().contains(bank.insert(4, ' ')));

        // A number again clears the indication.
        box->selectAll();
        QTest::keyClicks(box, "7");
        // Typing a valid number restores the palette's base colour and clears the BackColor
        // property.
        QCOMPARE(FormKit::BackColor(box), f.tab.palette().color(QPalette::Base));
        QVERIFY(box->property("BackColor").isNull());
    }

    void pictureClickRedrawsAndSends()
    {
        TabFixture f;
        f.Run(1);
        f.Control<QSlider>("sldrADCcont")->setValue(0x47);
        f.sim.unit().ClearReceived();
        // Clearing the pixmap first shows that the click itself redraws the picture.
        f.tab.Picture1->setPixmap(QPixmap());
        QTest::mouseClick(f.tab.Picture1, Qt::LeftButton, {}, QPoint(20, 30));
        // The click sends only the pending contrast write, 0x47, and no picture request.
        QCOMPARE(f.Sent(), QStringList({"C:370B47"}));
        QCOMPARE(Shown(f.tab.Picture1).size(), QSize(352, 272));
    }

    void unitWithoutPicturePipe()
    {
        // QV3 has no picture pipe, so pressing Live must refuse at once.
        TabFixture f(SimModel::QV3);
        f.tab.CmdGetPic->click();
        QVERIFY(f.tab.TxtInfo1->text().contains("cannot send live pictures"));
        QCOMPARE(f.tab.CmdGetPic->text(), Txt(147));
        QVERIFY(!f.tab.view().LiveLoopBusy);
        QVERIFY(!f.tab.view().LiveRunning);
        // No picture request reaches the unit, and both loop flags stay false.
        QVERIFY(!f.Sent().contains("C:57"));
        // Nothing is stuck: the next press gives the same answer at once.
        f.tab.TxtInfo1->clear();
        // The info line was cleared, so the message seen next comes from this second press.
        f.tab.CmdGetPic->click();
        QVERIFY(f.tab.TxtInfo1->text().contains("cannot send live pictures"));
    }
};

QTEST_MAIN(TestLiveUi)
#include "tst_liveui.moc"
