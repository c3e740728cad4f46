/*
 * Sizes a tree view's columns to the larger of each heading's and its entries' size hints, then
 * hands the viewport's spare width out by weight. Model changes and viewport resizes call FitSoon,
 * which queues one zero-delay Fit. m_pending turns a burst of signals into a single fit.
 */
#include "pictures/ui/ColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

ColumnFit::ColumnFit(QTreeView *view, const QList<int> &weights)
    : QObject(view)
    , m_view(view)
    , m_weights(weights)
{
    // With the last section stretching, the header would size that column itself and override the
    // width set by Fit.
    m_view->header()->setStretchLastSection(false);
    m_viewport = m_view->viewport();
    m_viewport->installEventFilter(this);
    QAbstractItemModel *model = m_view->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnFit::FitSoon);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ColumnFit::FitSoon);
    connect(model, &QAbstractItemModel::modelReset, this, &ColumnFit::FitSoon);
    connect(model, &QAbstractItemModel::dataChanged, this, &ColumnFit::FitSoon);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &ColumnFit::FitSoon);
    Fit();
}

void ColumnFit::Fit()
{
    // Cleared first, so a change that arrives after this fit has started queues a fresh one.
    m_pending = false;
    QHeaderView *header = m_view->header();
    const int n = header->count();
    QList<int> widths(n, 0);
    int used = 0;
    int weightSum = 0;
    for (int c = 0; c < n; ++c) {
        // Public as an item view's, protected as a tree's.
        const int entries = static_cast<QAbstractItemView *>(m_view)->sizeHintForColumn(c);
        widths[c] = qMax(header->sectionSizeHint(c), entries);
        used += widths[c];
        // Columns beyond the weights list get weight 0: they keep their natural width and take no
        // share.
        weightSum += c < m_weights.size() ? m_weights.at(c) : 0;
    }
    int extra = m_view->viewport()->width() - used;
    // When the content is wider than the viewport, nothing is added and the columns keep their
    // natural widths.
    if (extra > 0 && weightSum > 0) {
        const int total = extra;
        for (int c = 0; c < n; ++c) {
            // Example: 100 spare pixels with weights {2, 1} give shares of 66 and 33, and the 1
            // pixel left over goes to column 0.
            const int share = total * (c < m_weights.size() ? m_weights.at(c) : 0) / weightSum;
            widths[c] += share;
            extra -= share;
        }
        // What the shares leave over (less than a pixel each) goes to the first column.
        widths[0] += extra;
    }
    for (int c = 0; c < n; ++c)
        m_view->setColumnWidth(c, widths.at(c));
}

bool ColumnFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        FitSoon();
    return QObject::eventFilter(watched, event);
}

void ColumnFit::FitSoon()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, &ColumnFit::Fit);
}
