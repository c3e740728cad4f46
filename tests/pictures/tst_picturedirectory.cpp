/*
 * Drives the directory reader of a PictureRig on both simulated models and checks the list it
 * builds: pages read at size boundaries, restarts after corrupt or short pages with a limit of
 * four attempts, units that are unplugged or stop answering, flagged times and any trigger code.
 * CheckRows holds each test to the store: every row in store order, the file and protected counts,
 * and the highlight. One test works on SimUnit alone and checks that its state file brings back
 * the pictures it saved.
 */
#include "PictureRig.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Lets SimModel be a column type in the data tables.
Q_DECLARE_METATYPE(SimModel)

// Reading the unit's picture directory into the list, both page formats.
class TestPictureDirectory : public QObject
{
    Q_OBJECT

private:
    // Rows are matched through PictureRequest against Expected for the same store index; protected
    // means trigger code 2, and the highlight is on exactly when at least one exists.
    static void CheckRows(PictureRig &rig)
    {
        const auto &pictures = rig.store().pictures;
        QCOMPARE(rig.list.RowCount(), static_cast<int>(pictures.size()));
        int prot = 0;
        for (size_t i = 0; i < pictures.size(); ++i) {
            QCOMPARE(rig.list.Entry(static_cast<int>(i)).PictureRequest(), PictureRig::Expected(pictures[i]).PictureRequest());
            prot += pictures[i].trigger == 2;
        }
        QCOMPARE(rig.list.TxtFileNumFiles, QString::number(pictures.size()));
        QCOMPARE(rig.list.TxtFileNumProtFiles, QString::number(prot));
        QCOMPARE(rig.list.ProtHighlighted, prot > 0);
    }

private Q_SLOTS:
    void pageBoundaries_data()
    {
        QTest::addColumn<SimModel>("model");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pages");
        for (int count : {0, 56, 57, 500, 501, 1200}) {
            // A ZK4500s page holds 500 entries and a QV3 page 56, and one page more than the whole
            // pages is read: 500 pictures take 2 pages, 0 take 1, 57 on a QV3 take 2 and 1200 on a
            // ZK4500s take 3.
            QTest::addRow("zk %d", count) << SimModel::ZK4500s << count << count / 500 + 1;
            QTest::addRow("qv3 %d", count) << SimModel::QV3 << count << count / 56 + 1;
        }
    }
    void pageBoundaries()
    {
        QFETCH(SimModel, model);
        QFETCH(int, count);
        QFETCH(int, pages);
        PictureRig rig(model, {"--sim-pictures", QString::number(count)});
        rig.h.unit().ClearReceived();
        rig.directory.ReadPictureDirectory();
        CheckRows(rig);
        QVERIFY(rig.list.ListReady());
        QVERIFY(!rig.list.DirReading());
        QVERIFY(rig.directory.Status.isEmpty());
        // The first page is asked for with C:5500 and each further page with C:5501.
        QCOMPARE(rig.CountSent("C:5500"), 1);
        QCOMPARE(rig.CountSent("C:5501"), pages - 1);
    }

    void corruptPagesRestart_data()
    {
        QTest::addColumn<SimModel>("model");
        QTest::addColumn<int>("corrupt");
        QTest::addColumn<bool>("complete");
        for (SimModel m : {SimModel::ZK4500s, SimModel::QV3}) {
            const char *name = m == SimModel::ZK4500s ? "zk" : "qv3";
            QTest::addRow("%s one", name) << m << 1 << true;
            QTest::addRow("%s three", name) << m << 3 << true;
            QTest::addRow("%s four gives up", name) << m << 4 << false;
        }
    }
    void corruptPagesRestart()
    {
        QFETCH(SimModel, model);
        QFETCH(int, corrupt);
        QFETCH(bool, complete);
        PictureRig rig(model, {"--sim-pictures", "1100"});
        // The first page comes through; the corrupt ones follow.
        rig.h.unit().ClearReceived();
        // A clean read first, so the corrupt run below starts from a list that is already ready.
        rig.store().corruptPages = 0;
        rig.directory.ReadPictureDirectory();
        QVERIFY(rig.list.ListReady());
        rig.store().corruptPages = corrupt;
        rig.h.unit().ClearReceived();
        rig.directory.ReadPictureDirectory();
        // Each corrupt page restarts the read with a new first-page command, up to four: 1 corrupt
        // gives 2 commands, 3 give 4, and 4 also stop at 4 and the read gives up.
        QCOMPARE(rig.CountSent("C:5500"), qMin(corrupt + 1, 4));
        if (complete) {
            CheckRows(rig);
            QVERIFY(rig.list.ListReady());
        } else {
            QVERIFY(!rig.list.ListReady());
            QVERIFY(!rig.directory.Status.isEmpty());
            // The give-up message also goes to the debug log, word for word.
            QVERIFY(rig.h.debug.text().contains(rig.directory.Status));
            // Here nothing of the failed attempts is kept.
            QCOMPARE(rig.list.RowCount(), 0);
        }
    }

    void corruptLaterPageKeepsRowsOfThatAttempt()
    {
        PictureRig rig(SimModel::ZK4500s, {"--sim-pictures", "1100"});
        // Pages 2 of every attempt are corrupt: each attempt adds 500 rows first.
        int pagesSent = 0;
        auto &store = rig.store();
        QObject::connect(&rig.h.wire(), &DeviceLink::FileDataReceived, [&](const QByteArray &) {
            // Counted per page received: after an odd-numbered page one corrupt page is armed,
            // after the corrupt one it is cleared, so every attempt reads a good first page of 500
            // and then a corrupt second, and the read gives up holding that attempt's 500 rows.
            store.corruptPages = (++pagesSent % 2 == 1) ? 1 : 0;
        });
        rig.directory.ReadPictureDirectory();
        QVERIFY(!rig.list.ListReady());
        QCOMPARE(rig.list.RowCount(), 500);
    }

    // A page that announces more entries than it carries, right after a whole
    // page, is refused and the read starts again: no row is made from what
    // the page before left behind.
    void shortPageIsRefused_data()
    {
        QTest::addColumn<SimModel>("model");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shortPages");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("latency");
        QTest::newRow("qv3 once") << SimModel::QV3 << 70 << 1 << true << 0;
        // The latency rows repeat the same cases with replies 15 ms late.
        QTest::newRow("qv3 once, replies after 15 ms") << SimModel::QV3 << 70 << 1 << true << 15;
        QTest::newRow("zk once, replies after 15 ms") << SimModel::ZK4500s << 600 << 1 << true << 15;
        QTest::newRow("qv3 always") << SimModel::QV3 << 70 << 4 << false << 0;
        QTest::newRow("zk once") << SimModel::ZK4500s << 600 << 1 << true << 0;
        QTest::newRow("zk always") << SimModel::ZK4500s << 600 << 4 << false << 0;
    }
    void shortPageIsRefused()
    {
        QFETCH(SimModel, model);
        QFETCH(int, count);
        QFETCH(int, shortPages);
        QFETCH(bool, complete);
        QFETCH(int, latency);
        PictureRig rig(model, {"--sim-pictures", QString::number(count), "--sim-short-pages",
                               QString::number(shortPages), "--sim-latency", QString::number(latency)});
        rig.h.unit().ClearReceived();
        rig.directory.ReadPictureDirectory();
        // Each short page costs one attempt, capped at four as for corrupt pages.
        QCOMPARE(rig.CountSent("C:5500"), qMin(shortPages + 1, 4));
        if (complete) {
            CheckRows(rig);
            QVERIFY(rig.list.ListReady());
            QVERIFY(rig.directory.Status.isEmpty());
            return;
        }
        // The first page of the last attempt stays, and not one row more.
        const int first = model == SimModel::QV3 ? 56 : 500;
        // The first page of the last attempt: 56 rows on a QV3, 500 on a ZK4500s, each checked
        // against the store.
        QCOMPARE(rig.list.RowCount(), first);
        for (int i = 0; i < first; ++i)
            QCOMPARE(rig.list.Entry(i).PictureRequest(), PictureRig::Expected(rig.store().pictures[size_t(i)]).PictureRequest());
        QVERIFY(!rig.list.ListReady());
        // The status names the page as corrupt and the four attempts.
        QVERIFY2(rig.directory.Status.contains("corrupt page 4 times"), qPrintable(rig.directory.Status));
    }

    void flaggedTimesAndAnyTrigger_data()
    {
        QTest::addColumn<SimModel>("model");
        QTest::newRow("zk") << SimModel::ZK4500s;
        QTest::newRow("qv3") << SimModel::QV3;
    }
    void flaggedTimesAndAnyTrigger()
    {
        QFETCH(SimModel, model);
        PictureRig rig(model, {"--sim-pictures", "4"});
        auto &p = rig.store().pictures;
        // The first picture shows the X form of the time, codes 12 and 255 are passed through as
        // text, and only the fourth, with code 2, is protected.
        p[0].flagged = true;
        p[0].taken = QDateTime(QDate(2011, 5, 18), QTime(12, 34, 36));
        p[0].hundredths = 78;
        p[1].trigger = 12;
        p[2].trigger = 255;
        p[3].trigger = 2;
        rig.directory.ReadPictureDirectory();
        QCOMPARE(rig.list.Entry(0).ImageTime, QStringLiteral("1234367X"));
        QCOMPARE(rig.list.Entry(1).TrigCode, QStringLiteral("12"));
        QCOMPARE(rig.list.Entry(2).TrigCode, QStringLiteral("255"));
        QCOMPARE(rig.list.TxtFileNumProtFiles, QStringLiteral("1"));
        CheckRows(rig);
    }

    void noUnitEndsEmptyAndQuickly_data()
    {
        QTest::addColumn<SimModel>("model");
        QTest::newRow("zk") << SimModel::ZK4500s;
        QTest::newRow("qv3") << SimModel::QV3;
    }
    void noUnitEndsEmptyAndQuickly()
    {
        QFETCH(SimModel, model);
        PictureRig rig(model, {"--sim-pictures", "30"});
        // The read starts only after the session sees the unit gone, and must then end with an
        // empty, ready list and a file count of 0.
        rig.h.bus().Unplug();
        QTRY_VERIFY(!rig.h.session->connected());
        rig.directory.ReadPictureDirectory();
        QCOMPARE(rig.list.RowCount(), 0);
        QCOMPARE(rig.list.TxtFileNumFiles, QStringLiteral("0"));
        QVERIFY(rig.list.ListReady());
    }

    void silentUnitEndsTheRead_data()
    {
        QTest::addColumn<SimModel>("model");
        QTest::newRow("zk") << SimModel::ZK4500s;
        QTest::newRow("qv3") << SimModel::QV3;
    }
    void silentUnitEndsTheRead()
    {
        // The second page never comes: the read keeps the first and ends.
        QFETCH(SimModel, model);
        // Every later-page command goes unanswered; with both limits at 300 ms the read gives up
        // on page 2, keeps the first page's rows and says how many were read.
        PictureRig rig(model, {"--sim-pictures", "600", "--sim-fault", "no-reply,C:5501"});
        rig.directory.PageWaitMs = 300;
        rig.h.session->setCommandTimeoutMs(300);
        rig.directory.ReadPictureDirectory();
        const int read = model == SimModel::ZK4500s ? 500 : 56;
        QCOMPARE(rig.list.RowCount(), read);
        QVERIFY2(rig.directory.Status.contains(QStringLiteral("%1 pictures read").arg(read)),
                 qPrintable(rig.directory.Status));
        QVERIFY(rig.list.ListReady());
    }

    void storeSurvivesInTheStateFileWithoutPictureBytes()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("unit.json");
        QByteArray bytes;
        {
            // Saved with 50 pictures and seed 9; the reload below asks for 5 pictures and seed 1,
            // yet must give back the saved 50 with the changed trigger.
            SimUnit unit(MakeSimOptions(SimModel::QV3, {"--sim-pictures", "50", "--sim-state", file, "--sim-seed", "9"}));
            auto &store = *unit.Module<SimPictures>();
            store.pictures[3].trigger = 200;
            store.pictures[3].size = 70002;
            bytes = store.Bytes(store.pictures[3]);
            QVERIFY(unit.SaveState());
        }
        // Far less than even the one 70002-byte picture.
        QVERIFY(QFileInfo(file).size() < 50 * 1000);
        // The file stays under 50000 bytes while Bytes after the reload matches the 70002-byte
        // picture, so the bytes are not kept whole in the file.
        SimUnit again(MakeSimOptions(SimModel::QV3, {"--sim-pictures", "5", "--sim-state", file, "--sim-seed", "1"}));
        const auto &store = *again.Module<SimPictures>();
        QCOMPARE(store.pictures.size(), size_t(50));
        QCOMPARE(store.pictures[3].trigger, 200);
        QCOMPARE(store.Bytes(store.pictures[3]), bytes);
    }

    void readClearsThePicturePanel()
    {
        PictureRig rig(SimModel::QV3, {"--sim-pictures", "3"});
        // A name set before the read must be cleared by it, while the serial read for the rig
        // stays.
        rig.display.TxtCopyName = "00000001";
        rig.directory.ReadPictureDirectory();
        QVERIFY(rig.display.TxtCopyName.isEmpty());
        QVERIFY(rig.display.ShowsDefault());
        QCOMPARE(rig.info.TxtSerNO, QStringLiteral("35012345"));
    }
};

QTEST_MAIN(TestPictureDirectory)
#include "tst_picturedirectory.moc"
