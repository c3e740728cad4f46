#pragma once

#include <QList>
#include <QStringList>

class QWidget;

// Walks the visible widgets of a window: every text must fit (TextFit),
// no two controls side by side may overlap, none may reach beyond its
// parent, and nothing may lie on a frame's title.
namespace LayoutCheck {

// An overlap that is meant, between two object names (a trailing "*"
// matches any ending), with the reason it is meant.
struct Meant
{
    const char *first;
    const char *second;
    const char *reason;
};

QStringList Problems(QWidget *window, const QList<Meant> &meant);

// The widget's place in its window, by object names.
QString Path(const QWidget *w);

}
