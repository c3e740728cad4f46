/*
 * Exercises the download side of a PictureRig: Copy Sel. over the selected rows, STOP in the
 * middle of a run or of a directory read, units that fall silent or are removed mid-picture, a
 * garbled size answer, unit texts that end up in file names, and single pictures fetched by list
 * clicks. Each test reads the directory first, so row i of the list is picture i of the store, and
 * compares saved files with the store's Bytes. The counters, selection, highlight and panel texts
 * are checked once each call has returned.
 */
#include "PictureRig.h"

#include "device/sim/SimConfig.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Lets SimModel be a column type in the data tables.
Q_DECLARE_METATYPE(SimModel)

// Copy Sel., STOP and the list click against the simulated unit's store.
class TestPictureDownload : public QObject
{
    Q_OBJECT

private:
    // A missing file gives empty bytes, so a comparison fails instead of the test stopping.
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void SetSizes(PictureRig &rig, const QList<int> &sizes)
    {
        auto &p = rig.store().pictures;
        // A failed QVERIFY here returns only from this helper, and the calling test goes on.
        QVERIFY(p.size() >= static_cast<size_t>(sizes.size()));
        for (int i = 0; i < sizes.size(); ++i)
            p[static_cast<size_t>(i)].size = sizes[i];
    }
    static void AddModels()
    {
        QTest::addColumn<SimModel>("model");
        QTest::newRow("zk") << SimModel::ZK4500s;
        QTest::newRow("qv3") << SimModel::QV3;
    }
    // Every file but the folder's hash manifest: no temporary file is left.
    static QStringList JpegFiles(const QString &folder)
    {
        // Hidden files are listed too, so a leftover temporary file with a leading dot is also
        // counted.
        QStringList files = QDir(folder).entryList({"*"}, QDir::Files | QDir::Hidden);
        files.removeAll(QStringLiteral("SHA256SUMS"));
        return files;
    }

private Q_SLOTS:
    void savedFilesAreThePictures_data() { AddModels(); }
    void savedFilesAreThePictures()
    {
        // Sizes around the pipe's 63360-byte buffer and the old 70001-byte limit.
        QFETCH(SimModel, model);
        // 63359, 63360 and 63361 sit one byte either side of the buffer, 126720 is exactly two
        // buffers, and 70001 and 70002 sit either side of the old limit.
        const QList<int> sizes{4000, 8192, 63359, 63360, 63361, 70001, 70002, 126720, 150000};
        PictureRig rig(model, {"--sim-pictures", QString::number(sizes.size())});
        SetSizes(rig, sizes);
        rig.directory.ReadPictureDirectory();
        rig.list.CmdFileSelAll();
        QSignalSpy saved(&rig.download, &PictureDownload::PictureSaved);
        QVERIFY(rig.download.CmdCopy());
        // One PictureSaved per picture, in row order, each carrying the path it saved to.
        QCOMPARE(saved.count(), sizes.size());
        QCOMPARE(rig.download.FailedCount, 0);
        for (int i = 0; i < sizes.size(); ++i) {
            const auto &picture = rig.store().pictures[static_cast<size_t>(i)];
            const QByteArray expected = rig.store().Bytes(picture);
            QCOMPARE(expected.size(), sizes[i]);
            const QString path = rig.PathOf(rig.list.Entry(i));
            QCOMPARE(saved.at(i).at(0).toString(), path);
            const QByteArray got = Read(path);
            QCOMPARE(got.size(), expected.size());
            QVERIFY2(got == expected, qPrintable(QString("picture %1 differs").arg(sizes[i])));
        }
        QCOMPARE(JpegFiles(rig.fetch.PictureFolder()).size(), sizes.size());
        // Each saved row is deselected, so none stay selected, and the progress equals the number
        // of rows handled.
        QCOMPARE(rig.list.SelectedRows().size(), 0);
        QCOMPARE(rig.download.ProgressValue, sizes.size());
        QVERIFY(!rig.fetch.PictureBusy);
        QVERIFY(rig.list.ListReady());
        QVERIFY(rig.download.CmdCopyVisible);
        // The last picture is on show with its data.
        QVERIFY(!rig.display.ShowsDefault());
        QCOMPARE(rig.display.TxtCopyName, rig.list.Entry(sizes.size() - 1).FileNumber);
        QCOMPARE(rig.display.TxtCopySerial, QStringLiteral("35012345"));
    }

    void replyFetchAsksOneBlockMore()
    {
        PictureRig rig(SimModel::QV3, {"--sim-pictures", "1"});
        SetSizes(rig, {8192});
        rig.directory.ReadPictureDirectory();
        rig.h.unit().ClearReceived();
        // 8192 bytes are 16 blocks of 512; the reply fetch sends one block command more, 17 in
        // all, and the saved file is still 8192 bytes.
        QVERIFY(rig.fetch.FetchPictureByReply(rig.list.Entry(0).PictureRequest()));
        QCOMPARE(rig.CountSent("C:54#"), 8192 / 512 + 1);
        QCOMPARE(Read(rig.fetch.SavedPath).size(), 8192);
    }

    void stopLeavesUnvisitedRowsSelected_data() { AddModels(); }
    void stopLeavesUnvisitedRowsSelected()
    {
        QFETCH(SimModel, model);
        PictureRig rig(model, {"--sim-pictures", "5", "--sim-picture-size", "5000:9000"});
        // A protected first row turns the highlight on.
        rig.store().pictures[0].trigger = 2;
        rig.directory.ReadPictureDirectory();
        QVERIFY(rig.list.ProtHighlighted);
        rig.list.CmdFileSelAll();
        int saved = 0;
        QObject::connect(&rig.download, &PictureDownload::PictureSaved, [&] {
            // STOP from inside the third PictureSaved ends the run after that picture: rows 0 to 2
            // are saved and deselected, 3 and 4 stay selected, and the highlight remains until a
            // run goes to its end.
            if (++saved == 3)
                rig.download.CmdGetPicStop();
        });
        rig.download.CmdCopy();
        QCOMPARE(saved, 3);
        QCOMPARE(rig.list.SelectedRows(), (QList<int>{3, 4}));
        QCOMPARE(rig.display.TxtCopyName, rig.list.Entry(2).FileNumber);
        QVERIFY(rig.list.ProtHighlighted);
        // Copy Sel. again goes on with the rest and then resets the colour.
        rig.download.CmdCopy();
        QCOMPARE(saved, 5);
        QVERIFY(!rig.list.ProtHighlighted);
    }

    // A unit that stops answering ends Copy Sel. after its second silent
    // row in a row, in words: how many saved, how many remain and why. One
    // silent row alone does not end the run.
    void silentUnitEndsCopyAfterTwoRows_data()
    {
        QTest::addColumn<SimModel>("model");
        QTest::addColumn<int>("answeredFirst");
        QTest::addColumn<int>("silentCount");
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("failed");
        QTest::addColumn<bool>("ended");
        for (const auto &[name, model] : {std::pair{"zk", SimModel::ZK4500s}, std::pair{"qv3", SimModel::QV3}}) {
            // answeredFirst pictures are saved before the fault is added; the rows with a count of
            // -1 expect two failed rows and an ended run, and the row with a count of 1 expects
            // one failure and the other four saved.
            QTest::addRow("%s silent from the start", name) << model << 0 << -1 << 0 << 2 << true;
            QTest::addRow("%s silent after two pictures", name) << model << 2 << -1 << 2 << 2 << true;
            QTest::addRow("%s one silent row", name) << model << 1 << 1 << 4 << 1 << false;
        }
    }
    void silentUnitEndsCopyAfterTwoRows()
    {
        QFETCH(SimModel, model);
        QFETCH(int, answeredFirst);
        QFETCH(int, silentCount);
        PictureRig rig(model, {"--sim-pictures", "5", "--sim-picture-size", "3000"});
        rig.h.session->setCommandTimeoutMs(400);
        rig.directory.ReadPictureDirectory();
        rig.list.CmdFileSelAll();
        auto silence = [&] {
            SimFault fault;
            fault.kind = SimFault::NoReply;
            fault.prefix = "C:54";
            fault.count = silentCount;
            rig.h.unit().AddFault(fault);
        };
        int savedSoFar = 0;
        QObject::connect(&rig.download, &PictureDownload::PictureSaved, [&] {
            if (++savedSoFar == answeredFirst)
                silence();
        });
        // With nothing answered first, the fault is in place before Copy Sel. starts.
        if (answeredFirst == 0)
            silence();
        rig.download.CmdCopy();
        QTEST(rig.download.SavedCount, "saved");
        QTEST(rig.download.FailedCount, "failed");
        QTEST(rig.download.UnitStoppedAnswering, "ended");
        const int remain = rig.list.SelectedRows().size();
        // Failed and unvisited rows stay selected, so what remains is 5 minus the saved count.
        QCOMPARE(remain, 5 - rig.download.SavedCount);
        // The ending status is Txt(704) filled with the saved count, the rows remaining and the 2
        // silent rows that ended it.
        if (rig.download.UnitStoppedAnswering)
            QCOMPARE(rig.download.Status, Txt(704).arg(rig.download.SavedCount).arg(remain).arg(2));
        else
            QVERIFY(!rig.download.Status.contains(Txt(704).left(20)));
        // The reason each silent row failed is the unit's silence.
        QVERIFY(rig.h.debug.text().contains(Txt(703)));
        // Each failure is logged with the silence as its reason, never as an empty transfer.
        QVERIFY(!rig.h.debug.text().contains("sent 0 bytes"));
        QVERIFY(rig.list.ListReady());
        QVERIFY(rig.download.CmdCopyVisible);
    }

    // While a picture is awaited longer than a second the status line says
    // so, with the run's progress and the time limit.
    void slowUnitShowsTheWait()
    {
        PictureRig rig(SimModel::ZK4500s, {"--sim-pictures", "1", "--sim-picture-size", "3000"});
        rig.h.session->setCommandTimeoutMs(30000);
        rig.directory.ReadPictureDirectory();
        rig.list.CmdFileSelAll();
        QStringList shown;
        QObject::connect(rig.h.session.get(), &UnitSession::BusyChanged, [&](bool busy, const QString &what) {
            if (busy)
                shown << what;
        });
        // The 1300 ms latency passes the one-second mark, so the busy text appears: Txt(700)
        // holding the progress Txt(429) for 0 of 1, then 1 and the 30-second limit from the 30000
        // ms timeout.
        rig.h.unit().SetLatencyMs(1300);
        rig.download.CmdCopy();
        QCOMPARE(rig.download.SavedCount, 1);
        QVERIFY2(shown.contains(Txt(700).arg(Txt(429).arg(0).arg(1)).arg(1).arg(30)), qPrintable(shown.join('|')));
    }

    // STOP ends a picture list read that waits for a unit that sends
    // nothing, and says it was stopped.
    void stopEndsASilentDirectoryRead_data() { AddModels(); }
    void stopEndsASilentDirectoryRead()
    {
        QFETCH(SimModel, model);
        PictureRig rig(model, {"--sim-pictures", "5"});
        rig.h.session->setCommandTimeoutMs(30000);
        rig.directory.PageWaitMs = 30000;
        rig.info.ReadUnitInfo();
        SimFault fault;
        fault.kind = SimFault::NoReply;
        fault.prefix = "C:55";
        rig.h.unit().AddFault(fault);
        bool ended = false;
        bool stoppedWhileReading = false;
        // STOP is pressed while the read waits for its first page.
        QTimer::singleShot(300, [&] {
            stoppedWhileReading = rig.list.DirReading();
            rig.download.CmdGetPicStop();
        });
        // The read is started from the event loop so that the 300 ms STOP timer fires while the
        // read waits inside; with both limits at 30 s, only STOP can end it within the 10 s the
        // test waits.
        QTimer::singleShot(0, [&] {
            rig.directory.ReadPictureDirectory();
            ended = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(ended, 10000);
        QVERIFY(stoppedWhileReading);
        QVERIFY(!rig.list.DirReading());
        // Txt(705) with 0 pictures read is the stopped-read status.
        QCOMPARE(rig.directory.Status, Txt(705).arg(0));
        QVERIFY(!rig.h.session->Busy());
        // The next read, with the unit answering again, lists every picture.
        rig.h.unit().ClearFaults();
        // After the faults are cleared, the same rig reads all five pictures, so STOP left nothing
        // behind that blocks a read.
        rig.directory.ReadPictureDirectory();
        QCOMPARE(rig.list.RowCount(), 5);
    }

    void nothingSelectedStillResetsTheColour()
    {
        PictureRig rig(SimModel::QV3, {"--sim-pictures", "2"});
        rig.store().pictures[1].trigger = 2;
        rig.directory.ReadPictureDirectory();
        rig.h.unit().ClearReceived();
        // With no row selected no fetch command goes out, yet the highlight is still reset.
        rig.download.CmdCopy();
        QCOMPARE(rig.CountSent("C:54"), 0);
        QVERIFY(!rig.list.ProtHighlighted);
    }

    void removalLosesNoFinishedFile_data() { AddModels(); }
    void removalLosesNoFinishedFile()
    {
        QFETCH(SimModel, model);
        // The unit is removed during the third picture; a file written earlier at that picture's
        // path must keep its old contents, so the folder ends with the two finished pictures plus
        // that old file.
        PictureRig rig(model, {"--sim-pictures", "5", "--sim-picture-size", "80000", "--sim-remove-in-picture", "3"});
        rig.h.session->setCommandTimeoutMs(500);
        rig.directory.ReadPictureDirectory();
        // An earlier copy of the third picture must survive the broken fetch.
        const QString third = rig.PathOf(rig.list.Entry(2));
        // The picture folder is created first so the earlier copy can be written into it.
        QDir().mkpath(rig.fetch.PictureFolder());
        {
            QFile old(third);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier picture");
        }
        rig.list.CmdFileSelAll();
        rig.download.CmdCopy();
        QVERIFY(!rig.h.session->connected());
        QCOMPARE(rig.download.SavedCount, 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(Read(rig.PathOf(rig.list.Entry(i))), rig.store().Bytes(rig.store().pictures[static_cast<size_t>(i)]));
        QCOMPARE(Read(third), QByteArray("earlier picture"));
        QCOMPARE(JpegFiles(rig.fetch.PictureFolder()).size(), 3);
        QVERIFY(rig.h.debug.text().contains("not saved"));
        QVERIFY(!rig.download.Status.isEmpty());
        QVERIFY(rig.list.ListReady());
        QVERIFY(!rig.fetch.PictureBusy);
    }

    void badSizeAnswerSkipsThatPicture()
    {
        // The first fetch command gets a garbled answer, the others are fine.
        PictureRig rig(SimModel::QV3, {"--sim-pictures", "3", "--sim-picture-size", "5000", "--sim-fault", "garbage,C:540,1"});
        rig.directory.ReadPictureDirectory();
        rig.list.CmdFileSelAll();
        rig.download.CmdCopy();
        QCOMPARE(rig.download.SavedCount, 2);
        QCOMPARE(rig.download.FailedCount, 1);
        // The picture with the garbled answer leaves no file, and the log names its file number as
        // not saved.
        QVERIFY(!QFile::exists(rig.PathOf(rig.list.Entry(0))));
        QVERIFY(rig.h.debug.text().contains(rig.list.Entry(0).FileNumber + " not saved"));
        QVERIFY(rig.download.Status.contains("could not be fetched"));
    }

    void unsafeUnitTextsStayInTheFolder()
    {
        // What the unit says about itself goes into names.
        {
            // A serial number that is no serial number is nonsense: nothing is saved.
            PictureRig bad(SimModel::ZK4500s, {"--sim-pictures", "1", "--sim-picture-size", "5000", "--sim-serial", "../../x"});
            // With a serial that is not a serial, no SNo folder is made at all.
            bad.directory.ReadPictureDirectory();
            bad.list.CmdFileSelAll();
            bad.download.CmdCopy();
            QCOMPARE(bad.download.SavedCount, 0);
            QVERIFY(QDir(bad.h.folder()).entryList({"SNo*"}, QDir::Dirs).isEmpty());
        }
        PictureRig rig(SimModel::ZK4500s, {"--sim-pictures", "1", "--sim-picture-size", "5000", "--sim-serial",
                                           "35012345", "--sim-taxi", "../../../etc/passwd"});
        // A user text with a slash, a backslash and a newline goes into the unit's config.
        rig.h.unit().Module<SimConfig>()->userString = QStringLiteral("a/b\\c\nd");
        rig.directory.ReadPictureDirectory();
        rig.list.CmdFileSelAll();
        rig.download.CmdCopy();
        QCOMPARE(rig.download.SavedCount, 1);
        // Canonical paths resolve any "..", so the file must really lie in the rig folder under
        // SNo35012345, whatever the taxi text says.
        const QString saved = QFileInfo(rig.fetch.SavedPath).canonicalFilePath();
        QVERIFY2(saved.startsWith(QFileInfo(rig.h.folder()).canonicalFilePath() + "/SNo"), qPrintable(saved));
        QCOMPARE(QFileInfo(saved).dir().dirName(), QStringLiteral("SNo35012345"));
    }

    void copyRefusedDuringDirectoryRead()
    {
        PictureRig rig(SimModel::QV3, {"--sim-pictures", "120"});
        rig.directory.ReadPictureDirectory();
        rig.list.CmdFileSelAll();
        bool refused = false;
        // The first RowsAppended of the second read tries Copy Sel. with the rows selected by the
        // first read; it must be refused, send no C:54 and let the read finish all 120 rows.
        QObject::connect(&rig.list, &PictureList::RowsAppended, [&] {
            if (!refused)
                refused = !rig.download.CmdCopy();
        });
        rig.h.unit().ClearReceived();
        rig.directory.ReadPictureDirectory();
        QVERIFY(refused);
        QCOMPARE(rig.CountSent("C:54"), 0);
        QCOMPARE(rig.list.RowCount(), 120);
    }

    void listClick_data() { AddModels(); }
    void listClick()
    {
        QFETCH(SimModel, model);
        PictureRig rig(model, {"--sim-pictures", "3", "--sim-picture-size", "6000:20000"});
        // File number 0 is put on the first picture for the click check below.
        rig.store().pictures[0].fileNumber = 0;
        rig.directory.ReadPictureDirectory();
        rig.h.unit().ClearReceived();
        // File number 0 cannot be shown by a click.
        rig.download.ListClick(0);
        QCOMPARE(rig.CountSent("C:540"), 0);
        // Nor can anything while the list is closed.
        rig.list.SetListReady(false);
        rig.download.ListClick(1);
        QCOMPARE(rig.CountSent("C:540"), 0);
        rig.list.SetListReady(true);
        // Two clicks on the same row fetch it twice: 2 C:540 commands.
        rig.download.ListClick(1);
        rig.download.ListClick(1);
        QCOMPARE(rig.CountSent("C:540"), 2);
        QCOMPARE(Read(rig.PathOf(rig.list.Entry(1))), rig.store().Bytes(rig.store().pictures[1]));
        QCOMPARE(rig.display.ImagePath(), rig.PathOf(rig.list.Entry(1)));
        QCOMPARE(rig.display.TxtCopyTrigType.isEmpty(), false);
        // The panel shows the date in 10 characters and the time in 8.
        QCOMPARE(rig.display.TxtCopyDate.size(), 10);
        QCOMPARE(rig.display.TxtCopyTime.size(), 8);
        QVERIFY(!rig.fetch.PictureBusy);
        // Clicks on nothing do nothing.
        rig.download.ListClick(-1);
        // Row -1 and row 3, one past the last of three, are clicked only to show they do nothing
        // harmful.
        rig.download.ListClick(3);
    }

    // A click while a picture is on its way waits its turn: each picture is
    // saved whole under its own name.
    void clickDuringBulkFetchWaitsItsTurn()
    {
        PictureRig rig(SimModel::ZK4500s, {"--sim-pictures", "2", "--sim-picture-size", "70000"});
        rig.directory.ReadPictureDirectory();
        bool clicked = false;
        // The click comes while the first picture's data is still arriving; it must wait, so both
        // pictures are saved whole and the panel ends on the second.
        QObject::connect(&rig.h.wire(), &DeviceLink::FileDataReceived, [&] {
            if (!clicked) {
                clicked = true;
                rig.download.ListClick(1);
            }
        });
        rig.h.unit().ClearReceived();
        rig.download.ListClick(0);
        QVERIFY(clicked);
        QCOMPARE(rig.CountSent("C:540"), 2);
        QCOMPARE(Read(rig.PathOf(rig.list.Entry(0))), rig.store().Bytes(rig.store().pictures[0]));
        QCOMPARE(Read(rig.PathOf(rig.list.Entry(1))), rig.store().Bytes(rig.store().pictures[1]));
        QCOMPARE(rig.display.ImagePath(), rig.PathOf(rig.list.Entry(1)));
    }

    void undecodablePictureClearsThePanel()
    {
        PictureRig rig(SimModel::QV3, {"--sim-pictures", "2", "--sim-picture-size", "6000"});
        rig.directory.ReadPictureDirectory();
        rig.download.ListClick(0);
        QVERIFY(!rig.display.ShowsDefault());
        // A missing file cannot be shown: the call fails, the panel goes back to its default and
        // the name is cleared.
        QVERIFY(!rig.display.ShowPictureFile(rig.h.folder() + "/missing.jpg", true));
        QVERIFY(rig.display.ShowsDefault());
        QVERIFY(rig.display.TxtCopyName.isEmpty());
    }

    void animateOffShowsNothingForBulk()
    {
        PictureRig rig(SimModel::ZK4500s, {"--sim-pictures", "1", "--sim-picture-size", "6000"});
        rig.directory.ReadPictureDirectory();
        // The first toggle turns Animate off, so a bulk run shows nothing and the caption offers
        // &Animate; toggling again gives &Hide Pics.
        rig.download.CmdAnimate();
        QVERIFY(!rig.fetch.AnimateDownload);
        QCOMPARE(rig.download.CmdAnimateCaption(), QStringLiteral("&Animate"));
        rig.list.CmdFileSelAll();
        rig.download.CmdCopy();
        QCOMPARE(rig.download.SavedCount, 1);
        QVERIFY(rig.display.ShowsDefault());
        rig.download.CmdAnimate();
        QCOMPARE(rig.download.CmdAnimateCaption(), QStringLiteral("&Hide Pics"));
    }
};

QTEST_MAIN(TestPictureDownload)
#include "tst_picturedownload.moc"
