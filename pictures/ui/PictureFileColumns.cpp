#include "pictures/ui/PictureFileColumns.h"

#include "pictures/disk/DiskPictureName.h"

#include <QApplication>
#include <QPainter>

namespace {

// A gap between columns, in average character widths.
constexpr int Gap = 2;

}

QStringList PictureFileColumns::Columns(const QString &name)
{
    const DiskPictureName read(name);
    if (!read.ReadByFields())
        return {};
    // File numbers are zero-filled to eight digits in the name; the list
    // shows the number itself.
    QString number = read.FileNumber();
    while (number.size() > 1 && number.startsWith(QLatin1Char('0')))
        number.remove(0, 1);
    return {number, read.ImageDate(), read.ImageTime(), read.TriggerText()};
}

QString PictureFileColumns::Spoken(const QString &name)
{
    const QStringList columns = Columns(name);
    return columns.isEmpty() ? name : columns.join(QLatin1Char(' '));
}

QList<int> PictureFileColumns::Edges(const QFontMetrics &metrics, const QStringList &columns) const
{
    // Columns as wide as their widest usual value, so that the rows line
    // up; a longer value pushes the rest of its own row along.
    const QString widest[] = {QStringLiteral("99999"), QStringLiteral("2099/12/31"), QStringLiteral("23:59:59")};
    const int gap = Gap * metrics.averageCharWidth();
    QList<int> edges{0};
    for (int c = 0; c < 3; ++c)
        edges << edges.last() + qMax(metrics.horizontalAdvance(widest[c]), metrics.horizontalAdvance(columns.at(c))) + gap;
    edges << edges.last() + metrics.horizontalAdvance(columns.at(3));
    return edges;
}

void PictureFileColumns::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString name = index.data(Qt::DisplayRole).toString();
    const QStringList columns = Columns(name);
    if (columns.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row's background, selection and focus as the style draws them,
    // without the name.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const QList<int> edges = Edges(opt.fontMetrics, columns);
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (opt.state & QStyle::State_Active)                                ? QPalette::Normal
                                                                            : QPalette::Inactive;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
    for (int c = 0; c < 4; ++c) {
        const QRect cell(textRect.left() + edges.at(c), textRect.top(), edges.at(c + 1) - edges.at(c), textRect.height());
        // The number right-aligned in its column, the rest from the left.
        const Qt::Alignment align = (c == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        const int gap = c < 3 ? Gap * opt.fontMetrics.averageCharWidth() : 0;
        painter->drawText(cell.adjusted(0, 0, -gap, 0), int(align), columns.at(c));
    }
    painter->restore();
}

QSize PictureFileColumns::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QStringList columns = Columns(index.data(Qt::DisplayRole).toString());
    if (columns.isEmpty())
        return size;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const int textWidth = opt.fontMetrics.horizontalAdvance(opt.text);
    size.setWidth(size.width() - textWidth + Edges(opt.fontMetrics, columns).last());
    return size;
}
