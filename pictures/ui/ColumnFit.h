#pragma once

#include <QList>
#include <QObject>

class QTreeView;

// Keeps a list's columns as wide as their headings and entries need, and
// shares the room left over among them by weight, so that a list that
// grows with the window gives its columns the room.
class ColumnFit : public QObject
{
    Q_OBJECT
public:
    ColumnFit(QTreeView *view, const QList<int> &weights);

    void Fit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Rows arrive page by page: one fit after the last of a burst.
    void FitSoon();

    QTreeView *m_view;
    // Kept apart from the view: while the view is being destroyed its
    // viewport still sends events, and the view may not be asked then.
    QObject *m_viewport = nullptr;
    QList<int> m_weights;
    bool m_pending = false;
};
