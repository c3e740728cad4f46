/*
 * Unit tests for PictureList on its own, without a connected unit. They cover the file and
 * protected counters after rows are added and cleared, how header clicks flip one shared sort
 * order across columns, and which rows each selection command leaves selected. One helper builds
 * eight sample entries whose dates, times and trigger codes run in no order. Two other helpers
 * read the rows back, as column texts or as the last digits of the selected file numbers.
 */
#include "pictures/PictureList.h"

#include <QSignalSpy>
#include <QTest>

// The picture list without a unit: counters, sorting and the selection buttons.
class TestPictureList : public QObject
{
    Q_OBJECT

private:
    // Fields go in the order file number, date, time, trigger code.
    static PictureEntry E(const char *number, const char *date, const char *time, const char *trig)
    {
        return PictureEntry{number, date, time, trig};
    }
    static QList<PictureEntry> Sample()
    {
        // Triggers 1, 2, 10, 6, 8, 200, 19 and 9 belong to file numbers 1 to 8; dates and times
        // are unordered, so every sort moves rows.
        return {E("00000001", "20110518", "09000000", "1"), E("00000002", "20110517", "08000000", "2"),
                E("00000003", "20110519", "07000000", "10"), E("00000004", "20110516", "10000000", "6"),
                E("00000005", "20110515", "11000000", "8"), E("00000006", "20110520", "06000000", "200"),
                E("00000007", "20110514", "05000000", "19"), E("00000008", "20110521", "04000000", "9")};
    }
    static QStringList Column(const PictureList &list, int column)
    {
        QStringList texts;
        for (const PictureList::Row &r : list.Rows())
            texts << PictureList::ColumnText(r.entry, column);
        return texts;
    }
    static QStringList SelectedNumbers(const PictureList &list)
    {
        QStringList texts;
        // The last digit of the file number names a sample row, so "2" stands for entry 00000002;
        // the order is that of SelectedRows.
        for (int i : list.SelectedRows())
            texts << list.Entry(i).FileNumber.right(1);
        return texts;
    }

private Q_SLOTS:
    void countersAndProtColour()
    {
        PictureList list;
        list.Clear();
        list.AddRows({E("00000001", "20110518", "09000000", "1")});
        QCOMPARE(list.TxtFileNumFiles, QStringLiteral("1"));
        QCOMPARE(list.TxtFileNumProtFiles, QStringLiteral("0"));
        // One row with code 1 gives 1 file, 0 protected and no highlight.
        QVERIFY(!list.ProtHighlighted);
        // Only code 2 is protected; 20 and 200 are not.
        list.AddRows(Sample());
        QCOMPARE(list.TxtFileNumFiles, QStringLiteral("9"));
        QCOMPARE(list.TxtFileNumProtFiles, QStringLiteral("1"));
        QVERIFY(list.ProtHighlighted);
        // The highlight stays on after an unprotected row is added; only Clear resets the
        // counters.
        list.AddRows({E("00000010", "20110518", "09000000", "3")});
        QVERIFY(list.ProtHighlighted);
        list.Clear();
        QCOMPARE(list.RowCount(), 0);
        QCOMPARE(list.TxtFileNumFiles, QStringLiteral("0"));
        QCOMPARE(list.TxtFileNumProtFiles, QStringLiteral("0"));
    }

    void headerClicksFlipOneOrder()
    {
        PictureList list;
        list.AddRows(Sample());
        // The first click on a column sorts descending; each later click, on any column, flips the
        // single order.
        list.ColumnClick(1);
        QCOMPARE(list.Order(), PictureList::Descending);
        QCOMPARE(Column(list, 1).first(), QStringLiteral("20110521"));
        list.ColumnClick(1);
        QCOMPARE(Column(list, 1).first(), QStringLiteral("20110514"));
        QCOMPARE(Column(list, 1).last(), QStringLiteral("20110521"));
        // Another column continues the one order: now descending by time.
        list.ColumnClick(2);
        QCOMPARE(list.SortKey(), 2);
        // The third click makes the order descending again, so the latest time, 11000000, comes
        // first.
        QCOMPARE(Column(list, 2).first(), QStringLiteral("11000000"));
        // Trigger codes sort as text: "10" before "2".
        list.ColumnClick(3);
        QCOMPARE(Column(list, 3), (QStringList{"1", "10", "19", "2", "200", "6", "8", "9"}));
        // A sorted list keeps its order as rows come in.
        list.AddRows({E("00000009", "20110518", "09000000", "0")});
        // Trigger "0" sorts before "1" in the ascending order, so the new row is placed by the
        // sort rather than appended.
        QCOMPARE(Column(list, 3).first(), QStringLiteral("0"));
    }

    void selectionButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("selected");
        // Rows are named by their last file-number digit; with the sample, prot keeps triggers 2
        // and 200, open keeps 1, 10 and 19, close keeps 6 and taxi keeps 8.
        QTest::newRow("all") << "all" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"};
        QTest::newRow("prot") << "prot" << QStringList{"2", "6"};
        QTest::newRow("open") << "open" << QStringList{"1", "3", "7"};
        QTest::newRow("close") << "close" << QStringList{"4"};
        QTest::newRow("taxi") << "taxi" << QStringList{"5"};
    }
    void selectionButtons()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, selected);
        PictureList list;
        list.AddRows(Sample());
        list.SetListReady(true);
        // Selections do not add up: the button deselects what does not match.
        for (int i = 0; i < list.RowCount(); ++i)
            list.SetSelected(i, true);
        // Each button emits FocusWanted exactly once, whatever it selects.
        QSignalSpy focus(&list, &PictureList::FocusWanted);
        if (button == "all")
            list.CmdFileSelAll();
        else if (button == "prot")
            list.CmdFileSelProt();
        else if (button == "open")
            list.CmdFileSelDoorO();
        else if (button == "close")
            list.CmdFileSelDoorC();
        else
            list.CmdFileSelTopLight();
        QCOMPARE(SelectedNumbers(list), selected);
        QCOMPARE(focus.count(), 1);
        // A list that was marked ready before the button stays ready.
        QVERIFY(list.ListReady());
    }

    void buttonsOnEmptyListOnlyTakeFocus()
    {
        PictureList list;
        QSignalSpy focus(&list, &PictureList::FocusWanted);
        // On an empty list the button selects nothing but still asks for focus once.
        list.CmdFileSelProt();
        QCOMPARE(list.SelectedRows().size(), 0);
        QCOMPARE(focus.count(), 1);
    }

    void buttonInsideAReadKeepsTheListClosed()
    {
        PictureList list;
        list.AddRows(Sample());
        list.SetDirReading(true);
        list.SetListReady(false);
        // While a directory read runs, the button must not mark the list ready; the reading flag
        // is cleared afterwards.
        list.CmdFileSelAll();
        QVERIFY(!list.ListReady());
        list.SetDirReading(false);
    }
};

QTEST_MAIN(TestPictureList)
#include "tst_picturelist.moc"
