/*
 * Drives the main window's unit-side pages against a simulated unit through UnitPagesRig: the
 * picture list on the unit tab, its selection buttons, and the Copy Sel. download run, including
 * how it reacts to STOP, a tab change, closing the window and failed fetches. It also checks
 * single-picture fetches by click or Enter, and the Information and Update tabs. Each test builds
 * a rig from a model and a list of trigger values, one picture per value, calls Start, and usually
 * opens tab 1. It then clicks named buttons and inspects widgets, the status line, saved files and
 * the commands the unit received. Rows built with a latency option get their replies later, so
 * those tests wait with QTRY_ checks.
 */
#include "device/UnitSession.h"
#include "tests/picturesui/UnitPagesRig.h"

#include "app/MainWindow.h"
#include "app/StatusLine.h"
#include "config/ConfigCore.h"
#include "device/DebugLog.h"
#include "device/DeviceLink.h"
#include "info/ui/InfoTab.h"
#include "pictures/PictureNames.h"
#include "pictures/ui/UnitTab.h"
#include "resources/FormKit.h"
#include "resources/StringTable.h"
#include "pictures/ui/DiskTab.h"

#include <QDir>
#include <QHeaderView>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

// Back colour of the protected-files counter. Tests compare against it to tell whether protected
// pictures are still flagged: red with two protected pictures listed, not red once they were
// copied, still red after a stopped run.
const QColor Red(255, 0, 0);

// Data column for tests that run once per simulated model; each row is named after its model.
void AddModels()
{
    QTest::addColumn<SimModel>("model");
    QTest::newRow("ZK4500s") << SimModel::ZK4500s;
    QTest::newRow("QV3") << SimModel::QV3;
}

// Zero-pads value in base 10 to width. For example, Digits(2, 8) gives "00000002", the form a
// picture's file number takes in the list's first column.
QString Digits(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Takes pictures out of the unit's store after the list was read: their
// fetch is refused.
void Forget(UnitPagesRig &f, const QList<int> &fileNumbers)
{
    // Erase-remove on the rig's store only. Rows already read into the list stay, so the pictures
    // can still be picked there while the unit no longer has them.
    auto &pictures = f.store().pictures;
    pictures.erase(std::remove_if(pictures.begin(), pictures.end(),
                                  [&](const SimPictures::Picture &p) { return fileNumbers.contains(p.fileNumber); }),
                   pictures.end());
}

// The picture fetches the unit was asked for, by file number.
QStringList Fetches(UnitPagesRig &f)
{
    // Keeps each sent command starting "C:54" that carries more than one extra character and drops
    // its first four characters. For example, "C:5400000002" becomes "00000002".
    QStringList list;
    for (const QString &c : f.Commands())
        if (c.startsWith(QLatin1String("C:54")) && c.size() > 5)
            list << c.mid(4);
    return list;
}

}

// Slots run in declaration order under QTest. Each slot ending in _data fills the rows that the
// slot of the same name fetches with QFETCH.
class TestPicturesUiUnit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unitTabFillsList_data() { AddModels(); }
    void unitTabFillsList()
    {
        QFETCH(SimModel, model);
        // Seven pictures whose triggers are 1, 2, 6, 12, 8, 2 and 9; the two with trigger 2 make
        // the protected count of 2 checked below.
        UnitPagesRig f(model, {1, 2, 6, 12, 8, 2, 9});
        QVERIFY(f.Start());
        QTreeWidget *list = f.w->unitTab->ListView1;
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("FileName"));
        QCOMPARE(list->headerItem()->text(3), QStringLiteral("Trig"));
        // Found at start, the unit's pictures are listed at once.
        QCOMPARE(list->topLevelItemCount(), 7);

        // The count stays at 7 after the tab opens, so showing the tab does not add rows to the
        // list already filled at start.
        f.w->TabClick(1);
        QCOMPARE(list->topLevelItemCount(), 7);
        QCOMPARE(f.w->unitTab->TxtFileNumFiles->text(), QStringLiteral("7"));
        QCOMPARE(f.w->unitTab->TxtFileNumProtFiles->text(), QStringLiteral("2"));
        QCOMPARE(FormKit::BackColor(f.w->unitTab->TxtFileNumProtFiles), Red);
        // Row i shows the stored picture with file number i + 1: its name as eight digits, its
        // date as yyyyMMdd, its time beginning HHmmss, and its trigger as a plain number.
        for (int i = 0; i < 7; ++i) {
            const SimPictures::Picture &p = f.Stored(i + 1);
            QCOMPARE(f.Row(i)->text(0), Digits(p.fileNumber, 8));
            QCOMPARE(f.Row(i)->text(1), p.taken.date().toString(QStringLiteral("yyyyMMdd")));
            // Only the first six characters are compared, so the time column may carry more after
            // them.
            QCOMPARE(f.Row(i)->text(2).left(6), p.taken.time().toString(QStringLiteral("HHmmss")));
            QCOMPARE(f.Row(i)->text(3), QString::number(p.trigger));
        }
        // The list read the unit's serial number first.
        QCOMPARE(f.w->infoTab->Box(QStringLiteral("TxtSerNO"))->text(), QStringLiteral("35012345"));
    }

    // Triggers 2, 12, 1 and 9 sort as text, not numbers. Descending text order gives 9, 2, 12, 1,
    // where a numeric sort would give 12, 9, 2, 1.
    void headerClickSortsAsText()
    {
        UnitPagesRig f(SimModel::QV3, {2, 12, 1, 9});
        QVERIFY(f.Start());
        f.w->TabClick(1);
        QHeaderView *header = f.w->unitTab->ListView1->header();
        // Clicks five pixels into the trigger column's header section, halfway down the header.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
        // A header click sorts only; it leaves no row selected.
        QCOMPARE(f.SelectedTriggers(), QStringList());
        QStringList order;
        for (int i = 0; i < 4; ++i)
            order << f.Row(i)->text(3);
        // The first click turns the list's ascending order to descending.
        QCOMPARE(order, (QStringList{"9", "2", "12", "1"}));
        // Rows keep their position in the core: a selection button picks the
        // rows where the widget shows them.
        f.Click(QStringLiteral("CmdFileSelDoorO"));
        // The door-open button takes triggers 1 and 12, and they come back as 12 then 1, the order
        // the descending display puts them in.
        QCOMPARE(f.SelectedTriggers(), (QStringList{"12", "1"}));
    }

    // Each row names a button and the triggers it should leave selected, in list order, over
    // triggers 1, 2, 6, 20, 12, 8, 2, 9. Prot takes both 2s and the 20; All takes all eight.
    void selectionButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("&Prot") << "CmdFileSelProt" << QStringList{"2", "20", "2"};
        QTest::newRow("&Open") << "CmdFileSelDoorO" << QStringList{"1", "12"};
        QTest::newRow("&Close") << "CmdFileSelDoorC" << QStringList{"6"};
        QTest::newRow("&Taxi") << "CmdFileSelTopLight" << QStringList{"8"};
        QTest::newRow("&All") << "CmdFileSelAll" << QStringList{"1", "2", "6", "20", "12", "8", "2", "9"};
    }
    void selectionButtons()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, selected);
        UnitPagesRig f(SimModel::QV3, {1, 2, 6, 20, 12, 8, 2, 9});
        QVERIFY(f.Start());
        f.w->TabClick(1);
        // An earlier selection does not add to the button's.
        f.Click(QStringLiteral("CmdFileSelAll"));
        f.Click(button);
        QCOMPARE(f.SelectedTriggers(), selected);
        QCOMPARE(f.w->unitTab->list().SelectedRows().size(), selected.size());
        // The list must hold focus after the button, unless no window has focus at all, where
        // focus cannot be observed.
        QVERIFY(f.w->unitTab->ListView1->hasFocus() || !QApplication::focusWindow());
    }

    void copySelSaves_data() { AddModels(); }
    void copySelSaves()
    {
        QFETCH(SimModel, model);
        // Pictures 2 and 4 carry trigger 2, so the protected-selection button picks exactly those
        // two for the run.
        UnitPagesRig f(model, {1, 2, 6, 2, 8});
        QVERIFY(f.Start());
        f.w->TabClick(1);
        f.Click(QStringLiteral("CmdFileSelProt"));
        // Records each progress change of the run so the test can count that the bar moved more
        // than once.
        QSignalSpy progress(&f.w->unitTab->download(), &PictureDownload::ProgressChanged);
        f.Click(QStringLiteral("CmdCopy"));
        // Copy Sel. is visible again once the run is over, back in place of STOP.
        QVERIFY(f.w->unitTab->CmdCopy->isVisible());
        QCOMPARE(f.SavedFiles().size(), 2);
        for (int fileNumber : {2, 4}) {
            const SimPictures::Picture &p = f.Stored(fileNumber);
            // Builds the expected name from the serial, the row's picture request and the two taxi
            // boxes of the Information tab. The saved file must then hold the same bytes as the
            // stored picture.
            const QString name = PictureNames::PictureFileName(QStringLiteral("35012345"),
                f.w->unitTab->list().Entry(fileNumber - 1).PictureRequest(),
                f.w->infoTab->Box(QStringLiteral("TxtTAXI_NO"))->text(),
                f.w->infoTab->Box(QStringLiteral("TxtTAXI_STR"))->text());
            QCOMPARE(UnitPagesRig::Read(f.PictureFolder() + QLatin1Char('/') + name), f.store().Bytes(p));
        }
        // The bar moved to each fetched row's position, out of all rows.
        QCOMPARE(f.w->unitTab->ProgPicDwnld->maximum(), 5);
        // The five listed rows set the maximum. The last fetched picture, file 4, is the fourth
        // row, so the bar ends at 4.
        QCOMPARE(f.w->unitTab->ProgPicDwnld->value(), 4);
        QVERIFY(progress.size() >= 2);
        // A run that saved everything leaves no row selected.
        QCOMPARE(f.SelectedTriggers(), QStringList());
        // The last picture is shown with its data; the run ended without STOP.
        QCOMPARE(f.Label(QStringLiteral("TxtCopyName")), QStringLiteral("00000004"));
        QCOMPARE(f.Label(QStringLiteral("TxtCopyTrigType")), QStringLiteral("Emergency Button"));
        QVERIFY(!f.w->unitTab->Image1->pixmap().isNull());
        // With both protected pictures copied, the counter drops its red.
        QVERIFY(FormKit::BackColor(f.w->unitTab->TxtFileNumProtFiles) != Red);
        // A clean run raises no prompt.
        QVERIFY(f.prompt.messages.isEmpty());
    }

    // During Copy Sel. the list shows the row being fetched, scrolled into
    // view, the bar counts the selected pictures, and STOP stands where
    // Copy Sel. stood; afterwards everything is back in its place.
    void copySelFollowsTheRun()
    {
        // Forty pictures with trigger 1, except rows 29 and 37 with trigger 2. The protected
        // selection picks just those two, both below the first screenful once the list is scrolled
        // to the top.
        QList<int> triggers(40, 1);
        triggers[29] = 2;
        triggers[37] = 2;
        UnitPagesRig f(SimModel::QV3, triggers);
        QVERIFY(f.Start());
        f.w->TabClick(1);
        f.Click(QStringLiteral("CmdFileSelProt"));
        UnitTab *tab = f.w->unitTab;
        QTreeWidget *list = tab->ListView1;
        list->scrollToTop();
        // Both geometries are taken before the run so the swap of STOP into Copy Sel.'s place, and
        // its return, can be compared.
        const QRect copyPlace = tab->CmdCopy->geometry();
        const QRect stopPlace = tab->CmdGetPicStop->geometry();
        struct Seen { int row; bool inView; QString bar; QRect stop; bool stopShown; };
        QList<Seen> seen;
        // Samples the current row, whether it is visible, the bar text and STOP's place at every
        // PictureSaved signal.
        connect(&tab->download(), &PictureDownload::PictureSaved, this, [&] {
            QTreeWidgetItem *current = list->currentItem();
            const int row = current ? list->indexOfTopLevelItem(current) : -1;
            const bool inView = current && list->viewport()->rect().intersects(list->visualItemRect(current));
            seen << Seen{row, inView, tab->ProgPicDwnld->text(), tab->CmdGetPicStop->geometry(),
                         tab->CmdGetPicStop->isVisible()};
        });
        f.Click(QStringLiteral("CmdCopy"));
        QCOMPARE(seen.size(), 2);
        const int rows[] = {29, 37};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(seen[i].row, rows[i]);
            QVERIFY(seen[i].inView);
            // When each picture is saved, the bar still counts the ones before it: 0 of 2 at the
            // first, 1 of 2 at the second, and 2 of 2 only after the run.
            QCOMPARE(seen[i].bar, Txt(541).arg(i).arg(2));
            QCOMPARE(seen[i].stop, copyPlace);
            QVERIFY(seen[i].stopShown);
        }
        QCOMPARE(tab->ProgPicDwnld->text(), Txt(541).arg(2).arg(2));
        QCOMPARE(tab->CmdGetPicStop->geometry(), stopPlace);
        QVERIFY(tab->CmdCopy->isVisible());
        // The selection is the run's, untouched by following it.
        QVERIFY(tab->list().SelectedRows().isEmpty());
        QVERIFY(list->selectedItems().isEmpty());
    }

    void stopLeavesRowsSelected()
    {
        UnitPagesRig f(SimModel::QV3, {1, 2, 6, 2, 8});
        QVERIFY(f.Start());
        f.w->TabClick(1);
        // All five rows are selected, so stopping after the third leaves rows 4 and 5, with
        // triggers 2 and 8.
        f.Click(QStringLiteral("CmdFileSelAll"));
        int saved = 0;
        connect(&f.w->unitTab->download(), &PictureDownload::PictureSaved, this, [&] {
            // Clicks STOP from inside the third save's handler. Exactly three files on disk then
            // shows the stop takes effect before any further fetch.
            if (++saved == 3)
                QTest::mouseClick(f.w->unitTab->CmdGetPicStop, Qt::LeftButton);
        });
        f.Click(QStringLiteral("CmdCopy"));
        QCOMPARE(saved, 3);
        QCOMPARE(f.SavedFiles().size(), 3);
        QCOMPARE(f.SelectedTriggers(), (QStringList{"2", "8"}));
        QCOMPARE(f.w->unitTab->ProgPicDwnld->value(), 3);
        // Stopped: the protected-files counter keeps its colour.
        QCOMPARE(FormKit::BackColor(f.w->unitTab->TxtFileNumProtFiles), Red);
        // The line says it was stopped, where the pictures went and what is
        // left, and offers the folder on the Disk tab.
        const QString folder = QDir::toNativeSeparators(f.PictureFolder());
        // Txt(602) is filled with the stop reason Txt(603), the three saved, the native folder
        // path and the two left over.
        QCOMPARE(f.w->statusLine->Message(), Txt(602).arg(Txt(603)).arg(3).arg(folder).arg(2));
        QPushButton *show = f.w->statusLine->ActionButton();
        QVERIFY(show->isVisible());
        QCOMPARE(show->text(), Txt(608));
        // Copy Sel. again goes on with the rows left, to the end.
        f.Click(QStringLiteral("CmdCopy"));
        // The second run fetched only the two rows still selected, bringing the total to five
        // files.
        QCOMPARE(f.SavedFiles().size(), 5);
        QCOMPARE(f.w->statusLine->Message(), Txt(601).arg(2).arg(folder));
        QVERIFY(show->isVisible());
        // The folder button must not overlap the status text beside it.
        QVERIFY(!show->geometry().intersects(f.w->statusLine->findChild<QLabel *>("LblStatus")->geometry()));
        // The button opens tab 2 with the Disk tab pointed at the picture folder, and then hides
        // itself.
        QTest::mouseClick(show, Qt::LeftButton);
        QCOMPARE(f.w->CurrentTab, 2);
        QCOMPARE(QDir(f.w->diskTab->DirPath()).canonicalPath(), QDir(f.PictureFolder()).canonicalPath());
        QVERIFY(!show->isVisible());
    }

    // Choosing the Update or Live Images tab stops Copy Sel. before its next
    // picture; the line there says so, with what was saved and what is left.
    void tabChangeStopsCopySel_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("why");
        // Each row gives the tab index to open and the reason text the status line should name for
        // it.
        QTest::newRow("Update") << 6 << Txt(604);
        QTest::newRow("Live Images") << 4 << Txt(605);
    }
    void tabChangeStopsCopySel()
    {
        QFETCH(int, tab);
        QFETCH(QString, why);
        // Replies arrive after 15 ms, so the run proceeds through the event loop and the tab click
        // can land between pictures.
        UnitPagesRig f(SimModel::ZK4500s, {1, 2, 6, 2, 8, 1}, {"--sim-latency", "15"});
        QVERIFY(f.Start());
        f.w->TabClick(1);
        f.Click(QStringLiteral("CmdFileSelAll"));
        int saved = 0;
        connect(&f.w->unitTab->download(), &PictureDownload::PictureSaved, this, [&] {
            if (++saved == 2)
                QTimer::singleShot(0, f.w.get(), [&] { f.w->TabClick(tab); });
        });
        f.Click(QStringLiteral("CmdCopy"));
        QTRY_VERIFY(!f.w->session().Busy());
        QCOMPARE(f.w->CurrentTab, tab);
        const PictureDownload &run = f.w->unitTab->download();
        // Any count from 2 up to 5 is accepted, since the click lands at some point after the
        // second save but the run must not finish.
        QVERIFY2(run.SavedCount >= 2 && run.SavedCount < 6, qPrintable(QString::number(run.SavedCount)));
        QCOMPARE(f.SavedFiles().size(), run.SavedCount);
        // Every row not saved stays selected, so the selection size is what remains of the six.
        QCOMPARE(f.w->unitTab->list().SelectedRows().size(), 6 - run.SavedCount);
        QCOMPARE(f.w->statusLine->Message(), Txt(602).arg(why).arg(run.SavedCount)
                                                 .arg(QDir::toNativeSeparators(f.PictureFolder())).arg(6 - run.SavedCount));
    }

    // Closing the window during a QV3's Copy Sel.: the picture cut off by the
    // close is no message box standing alone on the screen.
    void closeDuringCopySelLeavesNoMessageBox()
    {
        UnitPagesRig f(SimModel::QV3, {1, 2, 6, 2, 8}, {"--sim-latency", "15"});
        QVERIFY(f.Start());
        f.w->TabClick(1);
        f.Click(QStringLiteral("CmdFileSelAll"));
        // Clears prompts raised while starting, so only those of the run itself are checked.
        f.prompt.messages.clear();
        int saved = 0;
        connect(&f.w->unitTab->download(), &PictureDownload::PictureSaved, this, [&] {
            if (++saved == 1)
                QTimer::singleShot(30, f.w.get(), [&] { f.w->close(); });
        });
        f.Click(QStringLiteral("CmdCopy"));
        QTRY_VERIFY(!f.w->session().Busy());
        QVERIFY(!f.w->isVisible());
        // Fewer than all five saved shows the close cut the run short.
        QVERIFY(f.w->unitTab->download().SavedCount < 5);
        QVERIFY2(f.prompt.messages.isEmpty(), qPrintable(f.prompt.messages.join('|')));
        // The picture the close cut off failed; what was said of it went to
        // the debug text.
        QCOMPARE(f.w->unitTab->download().FailedCount, 1);
        // The run's status text must be found in the debug window's text instead of a prompt.
        QVERIFY(f.w->debug().text().contains(f.w->unitTab->download().Status));
    }

    void clickDuringCopyKeepsTheRun()
    {
        UnitPagesRig f(SimModel::QV3, {1, 2, 6, 2, 8});
        QVERIFY(f.Start());
        f.w->TabClick(1);
        f.Click(QStringLiteral("CmdFileSelAll"));
        int saved = 0;
        connect(&f.w->unitTab->download(), &PictureDownload::PictureSaved, this, [&] {
            if (++saved == 1)
                f.ClickRow(4);
        });
        f.Click(QStringLiteral("CmdCopy"));
        QCOMPARE(f.SavedFiles().size(), 5);
        QCOMPARE(f.SelectedTriggers(), QStringList());
    }

    void listClickShowsPicture_data() { AddModels(); }
    void listClickShowsPicture()
    {
        QFETCH(SimModel, model);
        // The taxi number given to the simulator should appear in the picture's details panel.
        UnitPagesRig f(model, {1, 2, 6}, {"--sim-taxi", "TX-42"});
        QVERIFY(f.Start());
        f.w->TabClick(1);
        QVERIFY(f.w->unitTab->ListReady());
        QVERIFY(f.w->unitTab->Image1->pixmap().isNull() == false);  // the default picture
        const QImage splash = f.w->unitTab->Image1->pixmap().toImage();
        f.ClickRow(1);
        // Showing a picture also saves it, so one file is on disk after a single click.
        QCOMPARE(f.SavedFiles().size(), 1);
        const SimPictures::Picture &p = f.Stored(2);
        QCOMPARE(f.Label(QStringLiteral("TxtCopyDate")), p.taken.date().toString(QStringLiteral("yyyy/MM/dd")));
        QCOMPARE(f.Label(QStringLiteral("TxtCopyTime")), p.taken.time().toString(QStringLiteral("HH:mm:ss")));
        QCOMPARE(f.Label(QStringLiteral("TxtCopyName")), QStringLiteral("00000002"));
        QCOMPARE(f.Label(QStringLiteral("TxtCopyTrigType")), QStringLiteral("Emergency Button"));
        QCOMPARE(f.Label(QStringLiteral("TxtCopySerial")), QStringLiteral("35012345"));
        // Trimmed because the taxi number is padded to 20 characters, as the Information tab check
        // shows.
        QCOMPARE(f.Label(QStringLiteral("TxtCopyTaxiNumber")).trimmed(), QStringLiteral("TX-42"));
        // The picture fits the area without being distorted.
        const QPixmap shown = f.w->unitTab->Image1->pixmap();
        QVERIFY(!shown.isNull());
        QVERIFY(shown.toImage() != splash);
        QImage original;
        QVERIFY(original.loadFromData(f.store().Bytes(p)));
        // The shown aspect ratio must be within 0.02 of the original's, so scaling kept the
        // proportions.
        QVERIFY(qAbs(double(shown.width()) / shown.height() - double(original.width()) / original.height()) < 0.02);
        QVERIFY(shown.width() <= f.w->unitTab->Image1->width() && shown.height() <= f.w->unitTab->Image1->height());
        QVERIFY(f.w->unitTab->CmdPrint->isEnabled());
    }


    // A picture that cannot be fetched after one that could shows nothing of
    // the one before: the default picture, empty labels, nothing to print.
    void failedFetchClearsThePanel_data() { AddModels(); }
    void failedFetchClearsThePanel()
    {
        QFETCH(SimModel, model);
        UnitPagesRig f(model, {1, 2, 6});
        QVERIFY(f.Start());
        // A ZK4500s that refuses a fetch sends no transfer: wait briefly.
        f.w->unitTab->fetch().BulkWaitMs = 1000;
        f.w->TabClick(1);
        QVERIFY(!f.w->unitTab->CmdPrint->isEnabled());
        const QImage splash = f.w->unitTab->Image1->pixmap().toImage();
        // A first good fetch fills the panel, so the later failure has something to clear.
        f.ClickRow(0);
        QCOMPARE(f.Label(QStringLiteral("TxtCopyName")), QStringLiteral("00000001"));
        QVERIFY(f.w->unitTab->CmdPrint->isEnabled());

        // Files 2 and 3 are removed from the unit, so clicking row 1 fetches a missing picture.
        Forget(f, {2, 3});
        f.ClickRow(1);
        // The failure is reported on the status line by the picture's name.
        QVERIFY2(f.w->statusLine->Message().contains(QStringLiteral("00000002")), qPrintable(f.w->statusLine->Message()));
        for (const char *label : {"TxtCopyName", "TxtCopyDate", "TxtCopyTime", "TxtCopyTrigType", "TxtCopySerial"})
            QVERIFY2(f.Label(QString::fromLatin1(label)).isEmpty(), label);
        QCOMPARE(f.w->unitTab->Image1->pixmap().toImage(), splash);
        QVERIFY(!f.w->unitTab->CmdPrint->isEnabled());

        // The same within Copy Sel.: a good picture, then one that fails.
        PictureList &list = f.w->unitTab->list();
        // Selects rows 0 and 2: file 1 still exists and file 3 does not, so the run saves one
        // picture and then fails.
        for (int row = 0; row < 3; ++row)
            list.SetSelected(row, row != 1);
        f.Click(QStringLiteral("CmdCopy"));
        QCOMPARE(f.w->unitTab->download().SavedCount, 1);
        QVERIFY(f.Label(QStringLiteral("TxtCopyName")).isEmpty());
        QCOMPARE(f.w->unitTab->Image1->pixmap().toImage(), splash);
        QVERIFY(!f.w->unitTab->CmdPrint->isEnabled());
        // Another tab does not bring the old page back.
        f.w->TabClick(3);
        QVERIFY(!f.w->unitTab->CmdPrint->isEnabled());
    }

    // Rows whose picture could not be fetched stay selected and are named;
    // Copy Sel. again asks for exactly those.
    void copySelKeepsFailedRows_data()
    {
        QTest::addColumn<SimModel>("model");
        QTest::addColumn<QStringList>("sim");
        QTest::newRow("ZK4500s") << SimModel::ZK4500s << QStringList();
        QTest::newRow("QV3") << SimModel::QV3 << QStringList();
        // The same check with 15 ms replies, where fetches complete through the event loop.
        QTest::newRow("ZK4500s, replies after 15 ms") << SimModel::ZK4500s << QStringList{"--sim-latency", "15"};
        QTest::newRow("QV3, replies after 15 ms") << SimModel::QV3 << QStringList{"--sim-latency", "15"};
    }
    void copySelKeepsFailedRows()
    {
        QFETCH(SimModel, model);
        QFETCH(QStringList, sim);
        UnitPagesRig f(model, {1, 2, 6, 2, 8}, sim);
        QVERIFY(f.Start());
        f.w->unitTab->fetch().BulkWaitMs = 1000;
        f.w->TabClick(1);
        // Keeps a copy of the full store to put back before the second run.
        const auto keep = f.store().pictures;
        Forget(f, {2, 4});
        f.Click(QStringLiteral("CmdFileSelAll"));
        f.Click(QStringLiteral("CmdCopy"));
        QCOMPARE(f.SavedFiles().size(), 3);
        // Zero-based rows 1 and 3 are files 2 and 4, the two removed from the unit.
        QCOMPARE(f.w->unitTab->list().SelectedRows(), (QList<int>{1, 3}));
        QCOMPARE(f.SelectedTriggers(), (QStringList{"2", "2"}));
        QCOMPARE(f.w->unitTab->download().FailedRows, (QStringList{"00000002", "00000004"}));
        const QString status = f.w->statusLine->Message();
        // Failed names are joined with a comma and a space, next to the count of pictures saved.
        QVERIFY2(status.contains(QStringLiteral("00000002, 00000004")) && status.contains(QStringLiteral("3 pictures saved")),
                 qPrintable(status));
        // Why, on the line itself and on each failed row, not only in the
        // debug window.
        const QString why = f.w->unitTab->download().FailedReasons.value(QStringLiteral("00000002"));
        QVERIFY(!why.isEmpty());
        // Both failures share one reason, which the line gives once after the names.
        QCOMPARE(f.w->unitTab->download().FailedReasons.value(QStringLiteral("00000004")), why);
        QVERIFY2(status.contains(QStringLiteral("00000002, 00000004 (%1)").arg(why)), qPrintable(status));
        // The failure tooltip sits on more than one column: column 0 of row 1 and column 2 of row
        // 3. Row 0, which was saved, has none.
        QCOMPARE(f.Row(1)->toolTip(0), Txt(620).arg(QStringLiteral("00000002"), why));
        QCOMPARE(f.Row(3)->toolTip(2), Txt(620).arg(QStringLiteral("00000004"), why));
        QCOMPARE(f.Row(0)->toolTip(0), QString());

        // Restores the pictures and empties the unit's received commands, so Fetches lists only
        // the second run's requests.
        f.store().pictures = keep;
        f.unit().ClearReceived();
        f.Click(QStringLiteral("CmdCopy"));
        // Only the two rows that failed are asked for again.
        QCOMPARE(Fetches(f), (QStringList{"00000002", "00000004"}));
        QCOMPARE(f.SavedFiles().size(), 5);
        QCOMPARE(f.SelectedTriggers(), QStringList());
        QCOMPARE(f.w->statusLine->Message(), Txt(601).arg(2).arg(QDir::toNativeSeparators(f.PictureFolder())));
        // A successful fetch removes the row's failure tooltip.
        QCOMPARE(f.Row(1)->toolTip(0), QString());
    }

    // Enter on the list fetches the highlighted row; moving with the arrow
    // keys alone fetches nothing.
    void enterFetchesHighlightedRow_data() { AddModels(); }
    void enterFetchesHighlightedRow()
    {
        QFETCH(SimModel, model);
        UnitPagesRig f(model, {1, 2, 6});
        QVERIFY(f.Start());
        f.w->TabClick(1);
        QTreeWidget *list = f.w->unitTab->ListView1;
        list->setFocus();
        list->setCurrentItem(f.Row(0));
        // Clears commands sent so far, so Fetches sees only what the keys cause.
        f.unit().ClearReceived();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentItem(), f.Row(2));
        // Two Down keys moved the current row to the third, yet nothing was fetched.
        QVERIFY(Fetches(f).isEmpty());
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(Fetches(f), QStringList{"00000003"});
        QCOMPARE(f.Label(QStringLiteral("TxtCopyName")), QStringLiteral("00000003"));
        QVERIFY(f.w->unitTab->CmdPrint->isEnabled());
        QTest::keyClick(list, Qt::Key_Up);
        // The keypad Enter works like Return: one Up then Enter shows file 2, making two saved
        // files in all.
        QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(f.Label(QStringLiteral("TxtCopyName")), QStringLiteral("00000002"));
        QCOMPARE(f.SavedFiles().size(), 2);
    }

    void listClickIgnoredWhileReading()
    {
        UnitPagesRig f(SimModel::QV3, {1, 2});
        QVERIFY(f.Start());
        f.w->TabClick(1);
        // Marks the list as still being read, when clicks on rows must fetch nothing.
        f.w->unitTab->list().SetListReady(false);
        f.ClickRow(0);
        QVERIFY(f.SavedFiles().isEmpty());
        QVERIFY(f.Label(QStringLiteral("TxtCopyName")).isEmpty());
    }

    void informationTab_data()
    {
        QTest::addColumn<SimModel>("model");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("flashAsked");
        // A serial starting 35 gets the flash-ID command C:29; one starting 36 does not, for
        // either model.
        QTest::newRow("ZK4500s board 35") << SimModel::ZK4500s << "35012345" << true;
        QTest::newRow("ZK4500s board 36") << SimModel::ZK4500s << "36012345" << false;
        QTest::newRow("QV3 board 35") << SimModel::QV3 << "35000001" << true;
        QTest::newRow("QV3 board 36") << SimModel::QV3 << "36000001" << false;
    }
    void informationTab()
    {
        QFETCH(SimModel, model);
        QFETCH(QString, serial);
        QFETCH(bool, flashAsked);
        // No pictures, a given serial, firmware 0231 and taxi TX-42, so every box has a known
        // value to compare.
        UnitPagesRig f(model, {}, {"--sim-serial", serial, "--sim-firmware", "0231", "--sim-taxi", "TX-42"});
        QVERIFY(f.Start());
        // Clears commands sent at start, so the counts below cover only what opening the
        // Information tab sent.
        f.unit().ClearReceived();
        f.w->TabClick(3);
        auto box = [&](const char *name) { return f.w->infoTab->Box(QString::fromLatin1(name))->text(); };
        QCOMPARE(box("TxtSerNO"), serial);
        // The board version is the serial's first two digits, for example 35 from 35012345.
        QCOMPARE(box("TxtPCB_VER"), serial.left(2));
        QCOMPARE(box("TxtSoftVer"), QStringLiteral("0231"));
        QCOMPARE(box("TxtTAXI_NO"), QStringLiteral("TX-42").leftJustified(20));
        QCOMPARE(f.CommandCount(QStringLiteral("C:29")), flashAsked ? 1 : 0);
        // Without the flash command the box shows a fixed placeholder instead of a value.
        QCOMPARE(box("TxtFWFL_ID") == QLatin1String("------------N-A-"), !flashAsked);
        // Only the ZK4500s is asked C:27; the QV3's ADC box holds its placeholder.
        QCOMPARE(f.CommandCount(QStringLiteral("C:27")), model == SimModel::ZK4500s ? 1 : 0);
        QCOMPARE(box("TxtADC_VER") == QLatin1String("----N-A-"), model == SimModel::QV3);
        // No box may stay empty; skipped queries still fill their box with a placeholder.
        for (const QString &name : InfoTab::BoxNames())
            QVERIFY2(!box(qPrintable(name)).isEmpty(), qPrintable(name));
        // The configuration editor learnt the firmware version.
        QCOMPARE(f.w->configCore()->records().SoftVer(), QStringLiteral("0231"));
        // A unit that leaves empties the boxes and what the pictures read.
        f.bus().Unplug();
        // The boxes clear after the unit is unplugged, so the check retries until the serial box
        // is empty.
        QTRY_VERIFY(box("TxtSerNO").isEmpty());
        QVERIFY(f.w->infoTab->unitInfo().TxtSerNO.isEmpty());
    }

    void updateTabUnitSide_data() { AddModels(); }
    void updateTabUnitSide()
    {
        QFETCH(SimModel, model);
        UnitPagesRig f(model, {});
        QVERIFY(f.Start());
        // Tab 6 is the Update tab.
        f.w->TabClick(6);
        const bool qv3 = model == SimModel::QV3;
        auto box = [&](const char *name) { return f.w->findChild<QLineEdit *>(QString::fromLatin1(name)); };
        QCOMPARE(box("TxtFwCur")->text(), f.w->infoTab->Box(QStringLiteral("TxtSoftVer"))->text());
        // Both version boxes hold the same text, but only one is visible per model: txtVERQV3 for
        // the QV3, TxtFwCur for the ZK4500s.
        QCOMPARE(box("txtVERQV3")->text(), box("TxtFwCur")->text());
        QVERIFY(!box("TxtFwCur")->text().isEmpty());
        QCOMPARE(box("txtVERQV3")->isVisibleTo(box("txtVERQV3")->parentWidget()), qv3);
        QCOMPARE(box("TxtFwCur")->isVisibleTo(box("TxtFwCur")->parentWidget()), !qv3);
        // Takes the displayed reply to C:50. For a twelve-character reply, Csum4 holds characters
        // five to eight and Csum3 the last four.
        const QString sums = f.w->session().Command(QStringLiteral("C:50")).Shown();
        QCOMPARE(box("txtUnitCsum3")->text(), sums.right(4));
        QCOMPARE(box("txtUnitCsum4")->text(), sums.mid(4, 4));
        // Choosing the Update tab stops a picture download.
        QVERIFY(f.w->unitTab->StopRequest);
    }
};

// Creates the application and runs every slot. The moc include is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestPicturesUiUnit)
#include "tst_picturesui_unit.moc"
