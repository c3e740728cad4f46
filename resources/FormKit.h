#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <cmath>

// Form geometry is given in twips (1/1440 inch); at 96 dots per inch one
// pixel is 15 twips.
namespace Twips {
constexpr double PerPixel = 15.0;
inline int ToPixels(double twips) { return static_cast<int>(std::lround(twips / PerPixel)); }
inline double FromPixels(int pixels) { return pixels * PerPixel; }
inline QRect Rect(double left, double top, double width, double height)
{
    return QRect(ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height));
}
}

// Small helpers for building the tab pages: every control carries its form
// name as object name (arrays as Name_index) and its place in twips.
namespace FormKit {

template<typename W>
W *Make(QWidget *parent, const QString &name, double left, double top, double width, double height)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(Twips::Rect(left, top, width, height));
    return w;
}

inline QString ArrayName(const QString &name, int index)
{
    return name + QLatin1Char('_') + QString::number(index);
}

// The background colour results are shown in; kept as a property as well,
// so that anyone can read back what was set.
inline void SetBackColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    for (auto role : {QPalette::Base, QPalette::Button, QPalette::Window})
        p.setColor(role, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->setProperty("BackColor", color);
}

inline QColor BackColor(const QWidget *w)
{
    const QVariant v = w->property("BackColor");
    return v.isValid() ? v.value<QColor>() : w->palette().color(QPalette::Base);
}

// The system colour for window backgrounds, which indicators fall back to.
inline void ResetBackColor(QWidget *w)
{
    w->setPalette(QPalette());
    w->setProperty("BackColor", QVariant());
}

}
