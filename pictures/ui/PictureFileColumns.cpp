#include "pictures/ui/PictureFileColumns.h"

#include "pictures/disk/DiskPictureName.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

#include <climits>

namespace {

// A gap between columns, in halves of the average character width.
constexpr int HalfGaps = 3;

int GapWidth(const QFontMetrics &metrics)
{
    return HalfGaps * metrics.averageCharWidth() / 2;
}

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
    const QString widest[] = {QString(qMax(1, m_widestNumber.size()), QLatin1Char('9')), QStringLiteral("2099/12/31"),
                              QStringLiteral("23:59:59")};
    const int gap = GapWidth(metrics);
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
    // Too wide for the list: the trigger goes under the date.
    const bool wrapped = edges.last() > Room(option);
    const int line = opt.fontMetrics.height();
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (opt.state & QStyle::State_Active)                                ? QPalette::Normal
                                                                            : QPalette::Inactive;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
    const int top = wrapped ? textRect.top() + (textRect.height() - 2 * line) / 2 : textRect.top();
    const int height = wrapped ? line : textRect.height();
    for (int c = 0; c < 4; ++c) {
        QRect cell(textRect.left() + edges.at(c), top, edges.at(c + 1) - edges.at(c), height);
        if (wrapped && c == 3)
            cell = QRect(textRect.left() + edges.at(1), top + line, textRect.width() - edges.at(1), line);
        // The number right-aligned in its column, the rest from the left.
        const Qt::Alignment align = (c == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        const int gap = c < 3 ? GapWidth(opt.fontMetrics) : 0;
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
    const QList<int> edges = Edges(opt.fontMetrics, columns);
    if (edges.last() <= Room(option)) {
        size.setWidth(size.width() - textWidth + edges.last());
        return size;
    }
    const int twoLines = qMax(edges.at(3), edges.at(1) + opt.fontMetrics.horizontalAdvance(columns.at(3)));
    size.setWidth(size.width() - textWidth + twoLines);
    size.setHeight(size.height() + opt.fontMetrics.height());
    return size;
}

int PictureFileColumns::Room(const QStyleOptionViewItem &option) const
{
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    if (!view)
        return INT_MAX;
    // The text's margins inside its row, as the style lays out an item.
    QStyle *style = view->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->viewport()->width() - 2 * margin;
}
