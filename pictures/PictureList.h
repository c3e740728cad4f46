#pragma once

#include "pictures/PictureEntry.h"

#include <QList>
#include <QObject>
#include <QString>

// The Unit tab's picture list (ListView1) without its widget: the rows in
// their shown order with their selected state, the two counters above it,
// the sort setting and the flags that hold off list clicks. A view mirrors
// it through the signals.
class PictureList : public QObject
{
    Q_OBJECT
public:
    struct Row
    {
        PictureEntry entry;
        bool selected = false;
    };
    enum SortOrder { Ascending = 0, Descending = 1 };

    using QObject::QObject;

    const QList<Row> &Rows() const { return m_rows; }
    int RowCount() const { return m_rows.size(); }
    const PictureEntry &Entry(int row) const { return m_rows.at(row).entry; }
    bool IsSelected(int row) const { return m_rows.at(row).selected; }
    void SetSelected(int row, bool selected);
    QList<int> SelectedRows() const;

    // A directory read: empty the list and the counters, then add pages.
    void Clear();
    void AddRows(const QList<PictureEntry> &entries);
    // Counter colour back to the window background (start of a read, end
    // of a Copy Sel. run that was not stopped).
    void ResetProtColour();

    // Column header click (0 FileName, 1 Date, 2 Time, 3 Trig): every click
    // flips the one order of the list and sorts by that column's text.
    void ColumnClick(int column);
    bool Sorted() const { return m_sorted; }
    int SortKey() const { return m_sortKey; }
    SortOrder Order() const { return m_order; }

    // Selects every row, or the rows of one trigger code (the selection
    // buttons under the list, and vimbrola-cli download --select).
    void SelectAll();
    void SelectByTrigger(QChar code);

    // The selection buttons under the list.
    void CmdFileSelAll() { SelectAll(); }
    void CmdFileSelProt() { SelectByTrigger(QLatin1Char('2')); }
    void CmdFileSelDoorO() { SelectByTrigger(QLatin1Char('1')); }
    void CmdFileSelDoorC() { SelectByTrigger(QLatin1Char('6')); }
    void CmdFileSelTopLight() { SelectByTrigger(QLatin1Char('8')); }

    // "Number of Files" and "Protected Files"; the latter turns red at the
    // first protected picture of a read.
    QString TxtFileNumFiles = QStringLiteral("0");
    QString TxtFileNumProtFiles = QStringLiteral("0");
    bool ProtHighlighted = false;

    // False while a directory read, a selection button or Copy Sel. works
    // on the list: list clicks do nothing then.
    bool ListReady() const { return m_listReady; }
    void SetListReady(bool ready);
    // Why the rows listed cannot be chosen (a read that gave up on corrupt
    // pages leaves what it got closed to clicks and Copy Sel. until the
    // next read); empty while they can, or while a read or a run holds them
    // only for its length.
    QString ClosedReason() const { return m_closedReason; }
    void Close(const QString &reason);
    // True while a directory read runs; Copy Sel. is refused meanwhile.
    bool DirReading() const { return m_dirReading; }
    void SetDirReading(bool reading);
    // Which arrival of a unit the rows were read from (the session counts
    // arrivals) and that unit's serial number: rows are only ever fetched
    // from the unit they were read from.
    quint64 Arrival() const { return m_arrival; }
    QString Serial() const { return m_serial; }
    void SetUnit(quint64 arrival, const QString &serial)
    {
        m_arrival = arrival;
        m_serial = serial;
    }

    // True while Copy Sel. runs.
    bool Copying() const { return m_copying; }
    void SetCopying(bool copying);

    // The report-view column widths, in 32nds of the list's width.
    static constexpr int ColumnWidth32[4] = {8, 9, 9, 3};
    static QString ColumnHeader(int column);
    static QString ColumnText(const PictureEntry &entry, int column);

Q_SIGNALS:
    // The rows changed as a whole (cleared, sorted).
    void RowsReset();
    void RowsAppended(int first, int count);
    void SelectionChanged();
    void CountersChanged();
    void ListReadyChanged(bool ready);
    // The rows were closed to clicks for a reason, or opened again.
    void ClosedChanged();
    // A selection button gives the list the keyboard focus.
    void FocusWanted();

private:
    quint64 m_arrival = 0;
    QString m_serial;
    void Sort();
    int SelectableCount() const;

    QList<Row> m_rows;
    bool m_sorted = false;
    int m_sortKey = 0;
    SortOrder m_order = Ascending;
    bool m_listReady = false;
    QString m_closedReason;
    bool m_dirReading = false;
    bool m_copying = false;
};
