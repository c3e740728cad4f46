/*
 * Keeps the directory rows with their selection, the file and protected-file counts as text, the
 * column sort, and whether the list takes clicks. A list is open only while no closing reason is
 * set. Select All and Select by trigger reopen it only when it was already open or no directory
 * read or copy runs. Signals tell the view which rows changed.
 */
#include "pictures/PictureList.h"

#include "device/TextValue.h"

#include <algorithm>

QString PictureList::ColumnHeader(int column)
{
    static const char *const headers[] = {"FileName", "Date", "Time", "Trig"};
    // A column outside 0 to 3 gets an empty header.
    return column >= 0 && column < 4 ? QString::fromLatin1(headers[column]) : QString();
}

QString PictureList::ColumnText(const PictureEntry &entry, int column)
{
    switch (column) {
    case 0: return entry.FileNumber;
    case 1: return entry.ImageDate;
    case 2: return entry.ImageTime;
    case 3: return entry.TrigCode;
    }
    return QString();
}

void PictureList::SetSelected(int row, bool selected)
{
    // A row out of range, or no change, emits nothing.
    if (row < 0 || row >= m_rows.size() || m_rows[row].selected == selected)
        return;
    m_rows[row].selected = selected;
    Q_EMIT SelectionChanged();
}

QList<int> PictureList::SelectedRows() const
{
    QList<int> list;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].selected)
            list.append(i);
    return list;
}

void PictureList::Clear()
{
    // Clearing the reason lets a later SetListReady(true) open the list again.
    Close(QString());
    m_rows.clear();
    TxtFileNumFiles = QStringLiteral("0");
    TxtFileNumProtFiles = QStringLiteral("0");
    Q_EMIT RowsReset();
    Q_EMIT CountersChanged();
}

void PictureList::AddRows(const QList<PictureEntry> &entries)
{
    const int first = m_rows.size();
    // The counts go on from their current text, so they add up across pages until Clear. Trigger
    // code 2 counts as protected and turns on the highlight, which stays until ResetProtColour.
    qint64 prot = TextValue(TxtFileNumProtFiles);
    for (const PictureEntry &e : entries) {
        m_rows.append(Row{e, false});
        if (TextValue(e.TrigCode) == 2) {
            ++prot;
            ProtHighlighted = true;
        }
    }
    TxtFileNumProtFiles = QString::number(prot);
    // For example "300" plus 200 entries gives "500".
    TxtFileNumFiles = QString::number(TextValue(TxtFileNumFiles) + entries.size());
    // A sorted list keeps new rows in order.
    if (m_sorted) {
        Sort();
        Q_EMIT RowsReset();
    } else {
        Q_EMIT RowsAppended(first, entries.size());
    }
    Q_EMIT CountersChanged();
}

void PictureList::ResetProtColour()
{
    ProtHighlighted = false;
    Q_EMIT CountersChanged();
}

void PictureList::ColumnClick(int column)
{
    if (column < 0 || column > 3)
        return;
    // Each click flips the order, whichever column is clicked.
    m_order = m_order == Ascending ? Descending : Ascending;
    m_sortKey = column;
    m_sorted = true;
    Sort();
    Q_EMIT RowsReset();
}

void PictureList::Sort()
{
    const int key = m_sortKey;
    const bool down = m_order == Descending;
    // The sort is stable, so rows with equal keys keep their order. Text is compared
    // case-insensitively, which orders the fixed-width dates and times correctly.
    std::stable_sort(m_rows.begin(), m_rows.end(), [key, down](const Row &a, const Row &b) {
        const int c = QString::compare(ColumnText(a.entry, key), ColumnText(b.entry, key), Qt::CaseInsensitive);
        return down ? c > 0 : c < 0;
    });
}

int PictureList::SelectableCount() const
{
    // The file count text bounded to the rows present: "600" with 500 rows gives 500.
    return static_cast<int>(qBound<qint64>(Q_INT64_C(0), TextValue(TxtFileNumFiles), qint64(m_rows.size())));
}

void PictureList::SelectAll()
{
    // A button pressed inside a running read or copy must not open the
    // list to clicks before that run ends.
    const bool wasReady = m_listReady;
    SetListReady(false);
    for (int i = 0; i < SelectableCount(); ++i)
        m_rows[i].selected = true;
    Q_EMIT SelectionChanged();
    Q_EMIT FocusWanted();
    // Still refused while a closing reason is set.
    SetListReady(wasReady || (!m_dirReading && !m_copying));
}

void PictureList::SelectByTrigger(QChar code)
{
    const bool wasReady = m_listReady;
    SetListReady(false);
    for (int i = 0; i < SelectableCount(); ++i)
        m_rows[i].selected = m_rows[i].entry.TrigCode.startsWith(code);
    Q_EMIT SelectionChanged();
    Q_EMIT FocusWanted();
    SetListReady(wasReady || (!m_dirReading && !m_copying));
}

void PictureList::SetListReady(bool ready)
{
    // Closed rows open only with the next read (which clears them).
    if (ready && !m_closedReason.isEmpty())
        return;
    if (m_listReady == ready)
        return;
    m_listReady = ready;
    Q_EMIT ListReadyChanged(ready);
}

void PictureList::Close(const QString &reason)
{
    if (!reason.isEmpty())
        SetListReady(false);
    // An empty reason does not open the list by itself; the next SetListReady(true) does.
    if (m_closedReason == reason)
        return;
    m_closedReason = reason;
    Q_EMIT ClosedChanged();
}

void PictureList::SetDirReading(bool reading)
{
    // Only read by the two select methods; this does not change readiness by itself.
    m_dirReading = reading;
}

void PictureList::SetCopying(bool copying)
{
    m_copying = copying;
}
