#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// The Disk tab's file list, one saved picture a row: its file number, date,
// time and trigger in columns instead of the long name that starts with the
// same serial number in every row. The entry's text stays the file name
// (the tooltip shows it whole); a name the program did not write is shown
// as it is. Rows wider than the list scroll sideways, never cut.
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

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // Left edges of the columns and the row's whole width, in the font.
    QList<int> Edges(const QFontMetrics &metrics, const QStringList &columns) const;
};
