#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// The Disk tab's file list, one saved picture a row: its file number, date,
// time and trigger in columns instead of the long name that starts with the
// same serial number in every row. The entry's text stays the file name
// (the tooltip shows it whole); a name the program did not write is shown
// as it is. A row that is wider than the list puts its trigger on a second
// line under the date, so that every text is whole without scrolling.
class PictureFileColumns : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The four column texts of a saved picture's name; empty for a name
    // the program did not write.
    static QStringList Columns(const QString &name);
    // The column texts of a name as one line, for the screen reader.
    static QString Spoken(const QString &name);

    // The longest file number of the rows listed: the number column is as
    // wide as it needs (at least one digit).
    void SetWidestNumber(const QString &number) { m_widestNumber = number; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // Left edges of the columns and the row's whole width, in the font.
    QList<int> Edges(const QFontMetrics &metrics, const QStringList &columns) const;
    // The width a row's text has in the list (none known: unlimited).
    int Room(const QStyleOptionViewItem &option) const;

    QString m_widestNumber = QStringLiteral("9");
};
