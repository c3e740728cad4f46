/*
 * Drives LiveView's live picture loop against a simulated unit and checks what the unit received,
 * which pictures were drawn, the button caption and the state flags. LiveFixture builds a
 * SimHarness, a VideoRegisterPanel and a LiveView on one session. Its Run arms a stop after a
 * given count of drawn pictures and then presses the start button. CmdGetPicClick both starts and
 * stops the loop, and the tests read results as soon as a start returns, so a start returns only
 * when its loop has ended. Commands seen are C:03 per start until answered, C:57 per picture,
 * C:571 to stop, and C:37 with register and value.
 */
#include "device/AuditChain.h"
#include "device/AuditLog.h"
#include "device/sim/SimLive.h"
#include "live/LivePicture.h"
#include "live/LiveView.h"
#include "live/VideoRegisterPanel.h"
#include "resources/StringTable.h"
#include "tests/support/SimHarness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

struct LiveFixture
{
    // sim, panel and live are declared in that order, so sim's session exists before the panel and
    // the view that take it. Reordering these members would break that.
    explicit LiveFixture(SimModel model = SimModel::ZK4500s, const QStringList &simArgs = {})
        : sim(model, simArgs)
        , panel(*sim.session)
        , live(*sim.session, panel)
    {
        // Pictures are waited for 1 s unless a test sets its own wait.
        live.PictureTimeoutMs = 1000;
        // Commands sent while the harness started up are dropped, so Sent() lists only what the
        // tests cause.
        sim.unit().ClearReceived();
        // Presses Stop once DrawnCount equals stopAt while the loop runs. With stopAt at 0, the
        // loop must be ended some other way.
        QObject::connect(&live, &LiveView::PictureDrawn, &live, [this] {
            if (stopAt > 0 && live.DrawnCount == stopAt && live.LiveRunning)
                live.CmdGetPicClick();
        });
    }
    QStringList Sent()
    {
        return sim.unit().ReceivedCommands();
    }
    // Starts the loop and presses "Stop" once `drawn` pictures are drawn.
    void Run(int drawn)
    {
        stopAt = drawn;
        live.CmdGetPicClick();
    }
    int stopAt = 0;
    SimLive &camera() { return *sim.unit().Module<SimLive>(); }

    SimHarness sim;
    VideoRegisterPanel panel;
    LiveView live;
};

class TestLiveLoop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsEveryPictureButTheFirst()
    {
        LiveFixture f;
        QSignalSpy drawn(&f.live, &LiveView::PictureDrawn);
        f.Run(3);
        QCOMPARE(drawn.count(), 3);
        // C:03 is sent once, then frames 0 to 3 are requested. Frame 0 is not drawn, frames 1 to 3
        // are, and the stop follows the third drawing.
        QCOMPARE(f.Sent(), QStringList({"C:03", "C:57", "C:57", "C:57", "C:57", "C:571"}));
        // Frames 0 ... 3 were sent; frame 0 was not drawn, frame 3 is on show.
        QCOMPARE(f.live.Picture, LivePicture::ToDisplay(f.camera().Scene(3)));
        QCOMPARE(f.live.HistogramImage.size(), QSize(256, 101));
        // Txt(147) is the start caption again; Txt(148) is the caption while running, as
        // notConnected shows.
        QCOMPARE(f.live.CmdGetPicCaption, Txt(147));
        QVERIFY(!f.live.LiveRunning);
        QVERIFY(!f.live.LiveLoopBusy);
        QVERIFY(f.live.LiveChecked);

        // Every picture also went to LivePic.bin, as the whole receive buffer.
        QFile file(f.sim.folder() + "/LivePic.bin");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file keeps the last picture, here frame 3, in its first LivePicture::Bytes bytes.
        QCOMPARE(bytes.size(), 70001);
        QCOMPARE(bytes.left(LivePicture::Bytes), f.camera().Scene(3));
    }

    void stopBeforeTheFirstPictureDrawsNothing()
    {
        LiveFixture f;
        QSignalSpy drawn(&f.live, &LiveView::PictureDrawn);
        // "Stop" pressed while the first request is outstanding.
        QTimer::singleShot(0, &f.live, [&] { f.live.CmdGetPicClick(); });
        f.live.CmdGetPicClick();
        QCOMPARE(drawn.count(), 0);
        QVERIFY(f.live.Picture.isNull());
        // The undrawn picture still arrives: LastPicture holds its bytes while Picture stays null.
        QCOMPARE(f.live.LastPicture.size(), LivePicture::Bytes);
        QCOMPARE(f.Sent().count("C:57"), 1);
        QCOMPARE(f.Sent().count("C:571"), 1);
        QCOMPARE(f.live.CmdGetPicCaption, Txt(147));
        QVERIFY(!f.live.LiveLoopBusy);

        // The next start again leaves its first picture undrawn.
        f.sim.unit().ClearReceived();
        f.Run(1);
        QCOMPARE(drawn.count(), 1);
        // No C:03 this time, because the check is not asked again once answered. There is one
        // undrawn picture and one drawn one.
        QCOMPARE(f.Sent(), QStringList({"C:57", "C:57", "C:571"}));
    }

    void converterCheck_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("checksOverTwoStarts");
        QTest::newRow("answered") << QStringList{} << true << 1;
        // A bad converter part leaves LiveChecked false, so the check is asked on both starts.
        QTest::newRow("FAIL: asked again") << QStringList{"--sim-bad-part", "adc"} << false << 2;
    }
    void converterCheck()
    {
        QFETCH(QStringList, simArgs);
        LiveFixture f(SimModel::ZK4500s, simArgs);
        f.Run(1);
        // This is the second start; C:03 is counted over both starts.
        f.live.CmdGetPicClick();
        QTEST(f.live.LiveChecked, "checked");
        QTEST(int(f.Sent().count("C:03")), "checksOverTwoStarts");
    }

    void notConnected()
    {
        LiveFixture f(SimModel::ZK4500s, {"--sim-absent"});
        // With no unit, the start leaves LiveRunning set and the running caption shown, though no
        // loop is busy. Only a second click brings back the start caption.
        f.live.CmdGetPicClick();
        QCOMPARE(f.live.TxtInfo1, QString("System NOT Connected"));
        QCOMPARE(f.live.CmdGetPicCaption, Txt(148));
        QVERIFY(f.live.LiveRunning);
        QVERIFY(!f.live.LiveLoopBusy);
        f.live.CmdGetPicClick();
        QCOMPARE(f.live.CmdGetPicCaption, Txt(147));
        QVERIFY(!f.live.LiveRunning);
    }

    void unitWithoutPicturePipeIsRefused()
    {
        LiveFixture f(SimModel::QV3);
        QSignalSpy status(&f.live, &LiveView::StatusChanged);
        f.live.PictureTimeoutMs = 60000;
        f.live.CmdGetPicClick();
        // No picture is requested from a unit without a picture pipe, and exactly one status
        // change carries the refusal.
        QVERIFY(!f.Sent().contains("C:57"));
        QCOMPARE(status.count(), 1);
        QVERIFY(f.live.TxtInfo1.contains("cannot send live pictures"));
        QVERIFY(!f.live.LiveLoopBusy);
        QVERIFY(!f.live.LiveRunning);
        QCOMPARE(f.live.CmdGetPicCaption, Txt(147));
    }

    void silentUnitEndsTheLoop()
    {
        LiveFixture f(SimModel::ZK4500s, {"--sim-live-silent"});
        f.live.PictureTimeoutMs = 200;
        f.live.CmdGetPicClick();
        QVERIFY(f.live.TxtInfo1.startsWith("No live picture came from the unit"));
        // After the 200 ms wait with no picture, the unit has received the check, one request and
        // then the stop.
        QCOMPARE(f.Sent(), QStringList({"C:03", "C:57", "C:571"}));
        QVERIFY(!f.live.LiveLoopBusy);
        QVERIFY(!f.live.LiveRunning);
        QCOMPARE(f.live.CmdGetPicCaption, Txt(147));
        // A new start is possible.
        f.live.CmdGetPicClick();
        QCOMPARE(f.Sent().count("C:57"), 2);
    }

    // A unit that stops answering the live picture request (and the stop
    // that follows) holds up the operation queued behind the loop for about
    // the picture's wait, never for a command's whole reply time twice over.
    void silentUnitFreesTheSessionPromptly_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<bool>("unanswered");
        QTest::newRow("answers, latency below the wait") << QStringList{"--sim-latency", "60"} << 2 << false;
        QTest::newRow("silent to C:57") << QStringList{"--sim-fault", "no-reply,C:57"} << 0 << true;
        QTest::newRow("silent to C:57, latency below the wait")
            << QStringList{"--sim-fault", "no-reply,C:57", "--sim-latency", "60"} << 0 << true;
        QTest::newRow("latency above the wait") << QStringList{"--sim-latency", "700"} << 0 << true;
        QTest::newRow("answers, sends no picture") << QStringList{"--sim-live-silent"} << 0 << false;
    }
    void silentUnitFreesTheSessionPromptly()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(int, drawn);
        QFETCH(bool, unanswered);
        LiveFixture f(SimModel::ZK4500s, simArgs);
        // A command may wait long; the picture only a moment.
        f.sim.session->setCommandTimeoutMs(20000);
        f.live.PictureTimeoutMs = 300;
        QElapsedTimer clock;
        qint64 nextRanAt = -1;
        // Asked for while the loop waits: it runs once the loop has ended
        // (or between two pictures).
        QTimer::singleShot(30, &f.live, [&] {
            // Submitted 30 ms in, while the loop holds the session. The operation records when it
            // runs and sends C:21.
            f.sim.session->Submit(UnitSession::Operation::For(&f.live, "Next", "next", [&] {
                nextRanAt = clock.elapsed();
                f.sim.session->Command("C:21");
            }));
        });
        clock.start();
        // Only the row whose unit answers within the wait reaches two drawn pictures.
        f.Run(2);
        QCOMPARE(f.live.DrawnCount, drawn);
        QVERIFY(nextRanAt >= 0);
        QVERIFY(!f.live.LiveRunning);
        QVERIFY(!f.live.LiveLoopBusy);
        QCOMPARE(f.live.CmdGetPicCaption, Txt(147));
        QVERIFY(f.Sent().contains("C:571"));
        if (drawn == 0) {
            // Txt(477) takes the wait in seconds, so 300 ms gives 0.3. Unanswered rows get that
            // text, and the unit that answers but sends no picture gets the other one.
            QCOMPARE(f.live.TxtInfo1, unanswered ? Txt(477).arg(0.3)
                                                 : QString("No live picture came from the unit within 0.3 s; live pictures stopped."));
            // Without the bound, the request and the stop would each wait
            // the 20 s a command may take.
            QVERIFY2(nextRanAt < 8000, qPrintable(QString::number(nextRanAt)));
        }
    }

    // Register writes change the unit: each Live session gives one audit
    // line, when it ends, listing every register written with its value
    // before and the values written, as the unit took them.
    void registerWritesAreLoggedPerLiveSession_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("said");
        const QString port9 = "09 (Port 9) 01->05 confirmed by the unit";
        QTest::newRow("the loop stops") << QStringList() << "loop"
                                        << QStringList{"0A (brightness) 80->90->A0 confirmed by the unit", port9};
        QTest::newRow("the tab is left") << QStringList() << "tab"
                                         << QStringList{"0A (brightness) 80->90->A0 confirmed by the unit", port9};
        QTest::newRow("the unit leaves") << QStringList() << "removed"
                                         << QStringList{"0A (brightness) 80->90->A0 confirmed by the unit", port9};
        // When the unit refuses, each brightness write is listed as refused, both starting from
        // the before value 80.
        QTest::newRow("the unit refuses") << QStringList{"--sim-fault", "refuse,C:370A"} << "loop"
                                          << QStringList{"0A (brightness) 80->90 refused by the unit (FAIL :01); ",
                                                         "0A (brightness) 80->A0 refused by the unit (FAIL :01)", port9};
    }
    void registerWritesAreLoggedPerLiveSession()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, end);
        QFETCH(QStringList, said);
        LiveFixture f(SimModel::ZK4500s, simArgs);
        // The log is written into the harness folder. Pointing the session's Audit at it makes
        // register writes recorded, and UnitShown stamps the lines from the session.
        AuditLog log(f.sim.folder());
        log.UnitShown = [&f] { return f.sim.session->StampAsking(); };
        f.sim.session->Audit = &log;
        const auto lines = [&log] {
            QFile file(log.Path());
            // Returns the log's lines as AuditChain splits them, or none when the file cannot be
            // opened yet.
            return file.open(QIODevice::ReadOnly) ? AuditChain::Lines(file.readAll()) : QList<QByteArray>();
        };
        // Reading the registers first records the before values: brightness 80 and Port 9 at 01.
        f.panel.ReadVideoRegisters();
        // Step 1 sets brightness to 90. Step 2 sets it to A0 and ticks bit 2 of Port 9, so 01
        // becomes 05 (0x01 | 1 << 2).
        const auto change = [&f](int step) {
            if (step == 1) {
                f.panel.SetBrightness(0x90);
            } else if (step == 2) {
                f.panel.SetBrightness(0xA0);
                f.panel.SetTick(VideoRegisterPanel::Port9, 2, true);
            }
        };
        if (end == "tab") {
            // With the loop stopped, a click on the picture sends the writes.
            change(1);
            f.live.Picture1Click();
            change(2);
            f.live.Picture1Click();
            QCOMPARE(lines().size(), 0);  // the session goes on
            f.live.LeaveTab();
        } else {
            QObject::connect(&f.live, &LiveView::PictureDrawn, &f.live, [&] {
                // The step follows DrawnCount, so the writes go out after pictures 1 and 2.
                change(f.live.DrawnCount);
                if (end == "removed" && f.live.DrawnCount == 3)
                    QTimer::singleShot(0, &f.live, [&] { f.sim.bus().Unplug(); });
            });
            // The loop ends at 4 drawn pictures. With 0 it never stops by count and runs until the
            // unplug.
            f.Run(end == "loop" ? 4 : 0);
        }
        // The last brightness write, register 0A with value A0, reached the unit.
        QVERIFY(f.Sent().contains("C:370AA0"));
        const QList<QByteArray> logged = lines();
        // There is one line for the whole session; its fields 1, 3 and 7 are the kind, the unit's
        // serial and the detail.
        QCOMPARE(logged.size(), 1);
        const QList<QByteArray> fields = logged.first().split('\t');
        QCOMPARE(fields.value(1), QByteArray(AuditLog::RegistersWritten));
        QCOMPARE(fields.value(3), QByteArray("35012345"));
        const QString detail = QString::fromUtf8(fields.value(7));
        for (const QString &part : said)
            QVERIFY2(detail.contains(part), qPrintable(detail + " lacks " + part));
        // Logged once: a later end of the session adds nothing.
        f.live.LeaveTab();
        QCOMPARE(lines().size(), 1);
    }

    void unitRemovedWhileRunning()
    {
        LiveFixture f;
        f.live.PictureTimeoutMs = 60000;
        QObject::connect(&f.live, &LiveView::PictureDrawn, &f.live, [&] {
            // With the unit unplugged after the first drawing, the loop ends with the
            // not-connected message and one picture drawn.
            QTimer::singleShot(0, &f.live, [&] { f.sim.bus().Unplug(); });
        });
        f.live.CmdGetPicClick();
        QCOMPARE(f.live.TxtInfo1, QString("System NOT Connected"));
        QVERIFY(!f.live.LiveLoopBusy);
        QVERIFY(!f.live.LiveRunning);
        QCOMPARE(f.live.DrawnCount, 1);
    }

    void sliderMovesReachTheUnitAfterTheNextPicture()
    {
        LiveFixture f;
        QObject::connect(&f.live, &LiveView::PictureDrawn, &f.live, [&] {
            if (f.live.DrawnCount == 1)
                QTimer::singleShot(0, &f.live, [&] {
                    // Two moves in one turn of the event loop produce a single write of the last
                    // value, 128 = 0x80.
                    f.panel.SetBrightness(100);
                    f.panel.SetBrightness(128);
                });
        });
        f.Run(2);
        const QStringList sent = f.Sent();
        QCOMPARE(sent.filter("C:370A").size(), 1);
        QCOMPARE(sent.filter("C:370A").first(), QString("C:370A80"));
        // Sent after the third picture, the one drawn second; the stop follows it.
        QCOMPARE(sent.count("C:57"), 3);
        // The write follows the last request, so it went out after the picture that came after the
        // moves.
        QVERIFY(sent.indexOf("C:370A80") > sent.lastIndexOf("C:57"));
        QCOMPARE(sent.last(), QString("C:571"));
        // The simulated camera now holds the written value.
        QCOMPARE(f.camera().registers[0x0A], quint8(0x80));
    }

    void pictureClickRedrawsAndSendsPending()
    {
        LiveFixture f;
        // Before any picture: nothing to draw, but the writes go out.
        f.panel.SetContrast(0x47);
        // With no picture yet, the click draws nothing but shows a message and sends the pending
        // write.
        f.live.Picture1Click(QPoint(10, 10));
        QVERIFY(f.live.Picture.isNull());
        QVERIFY(!f.live.TxtInfo1.isEmpty());
        QCOMPARE(f.Sent(), QStringList{"C:370B47"});

        f.Run(1);
        const QImage shown = f.live.Picture;
        f.sim.unit().ClearReceived();
        // Bit 1 of Port 3 gives the value 2, which is sent as C:37032.
        f.panel.SetTick(VideoRegisterPanel::Port3, 1, true);
        QSignalSpy drawn(&f.live, &LiveView::PictureDrawn);
        f.live.Picture1Click(QPoint(100, 50));
        // The click redraws the same picture, emitting PictureDrawn once.
        QCOMPARE(drawn.count(), 1);
        QCOMPARE(f.live.Picture, shown);
        QCOMPARE(f.Sent(), QStringList{"C:37032"});
    }

    void leavingTheTabStopsTheLoop()
    {
        LiveFixture f;
        QObject::connect(&f.live, &LiveView::PictureDrawn, &f.live, [&] {
            // LeaveTab is queued after the second drawing. The request outstanding at that moment
            // is still drawn, which gives 3.
            if (f.live.DrawnCount == 2)
                QTimer::singleShot(0, &f.live, [&] { f.live.LeaveTab(); });
        });
        f.live.CmdGetPicClick();
        QCOMPARE(f.Sent().count("C:571"), 1);
        QVERIFY(!f.live.LiveRunning);
        QCOMPARE(f.live.CmdGetPicCaption, Txt(147));
        // The request outstanding when the tab changed is still drawn.
        QCOMPARE(f.live.DrawnCount, 3);
        // Leaving again sends no second stop.
        f.live.LeaveTab();
        QCOMPARE(f.Sent().count("C:571"), 1);
    }

    void stopWaitsForTheOutstandingPicture()
    {
        // "Stop" while a request is outstanding: the picture still comes and
        // is drawn, and only then is the unit told to stop.
        LiveFixture f({SimModel::ZK4500s}, {"--sim-latency", "20"});
        QObject::connect(&f.live, &LiveView::PictureDrawn, &f.live, [&] {
            if (f.live.DrawnCount == 1)
                QTimer::singleShot(5, &f.live, [&] {
                    QVERIFY(f.live.LiveLoopBusy);
                    f.live.CmdGetPicClick();
                    QCOMPARE(f.live.CmdGetPicCaption, Txt(147));
                    QVERIFY(!f.Sent().contains("C:571"));
                });
        });
        f.live.CmdGetPicClick();
        QCOMPARE(f.live.DrawnCount, 2);
        // Frame 0 is not drawn and frame 1 is. Frame 2, outstanding at Stop, is drawn too, and the
        // stop comes after it.
        QCOMPARE(f.Sent(), QStringList({"C:03", "C:57", "C:57", "C:57", "C:571"}));
    }

    void liveAgainBeforeTheLoopEndedKeepsItRunning()
    {
        LiveFixture f({SimModel::ZK4500s}, {"--sim-latency", "20"});
        // stopAt 4 is what finally ends the loop after the Stop and Live pair.
        f.stopAt = 4;
        QObject::connect(&f.live, &LiveView::PictureDrawn, &f.live, [&] {
            if (f.live.DrawnCount == 1)
                QTimer::singleShot(5, &f.live, [&] {
                    f.live.CmdGetPicClick();  // Stop
                    f.live.CmdGetPicClick();  // Live: the loop is still busy, none more starts
                    QVERIFY(f.live.LiveRunning);
                });
        });
        f.live.CmdGetPicClick();
        QCOMPARE(f.live.DrawnCount, 4);
        // The second Live press started nothing new: there is one check and one stop in all.
        QCOMPARE(f.Sent().count("C:03"), 1);
        QCOMPARE(f.Sent().count("C:571"), 1);
        QCOMPARE(f.Sent().last(), QString("C:571"));
    }

    void pictureClickWhileRunningLeavesWritesToTheLoop()
    {
        LiveFixture f({SimModel::ZK4500s}, {"--sim-latency", "20"});
        f.stopAt = 2;
        QObject::connect(&f.live, &LiveView::PictureDrawn, &f.live, [&] {
            if (f.live.DrawnCount == 1)
                QTimer::singleShot(5, &f.live, [&] {
                    f.panel.SetContrast(0x30);
                    const int sent = f.Sent().size();
                    // The click while running sends nothing itself, and the picture count is 2 by
                    // the time it returns.
                    f.live.Picture1Click(QPoint(1, 1));
                    QCOMPARE(f.live.DrawnCount, 2);
                    QCOMPARE(f.Sent().size(), sent);
                });
        });
        f.live.CmdGetPicClick();
        const QStringList sent = f.Sent();
        // The contrast write goes out once, from the loop, after the last request.
        QCOMPARE(sent.filter("C:370B"), QStringList{"C:370B30"});
        QVERIFY(sent.indexOf("C:370B30") > sent.lastIndexOf("C:57"));
    }

    void brightnessRegisterChangesThePicture()
    {
        LiveFixture f;
        f.Run(1);
        // This is the count in the darkest histogram bin at the starting brightness.
        const int darkBins = f.live.Histogram.bins()[0];
        // A low brightness of 10 is written before the next start, and the darkest bin must then
        // grow.
        f.panel.SetBrightness(10);
        f.Run(2);
        QCOMPARE(f.camera().registers[0x0A], quint8(10));
        QVERIFY(f.live.Histogram.bins()[0] > darkBins);
    }
};

QTEST_MAIN(TestLiveLoop)
#include "tst_live_loop.moc"
