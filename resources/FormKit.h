#pragma once

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QRect>
#include <QStyle>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

// Form geometry is given in twips (1/1440 inch). The forms were drawn for a
// system font whose letters average 6 pixels across on lines of 13 pixels,
// at 15 twips to the pixel. In any other font a twip grows or shrinks with
// the font, so that every form keeps its arrangement and proportions and
// its texts fit as they did.
namespace Twips {
constexpr double DesignPerPixel = 15.0;
constexpr double DesignCharWidth = 6.0;
constexpr double DesignLineHeight = 13.0;

// Twips per pixel for forms drawn in the given font.
inline double PerPixelFor(const QFont &font)
{
    const QFontMetricsF fm(font);
    const double average = fm.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) / 52;
    const double scale = std::max(average / DesignCharWidth, fm.height() / DesignLineHeight);
    return scale > 0 ? DesignPerPixel / scale : DesignPerPixel;
}

// Twips per pixel in the application's font, taken once, when the first
// form is built.
inline double PerPixel()
{
    static const double value = PerPixelFor(QGuiApplication::font());
    return value;
}

inline int ToPixels(double twips) { return static_cast<int>(std::lround(twips / PerPixel())); }
inline double FromPixels(int pixels) { return std::round(pixels * PerPixel()); }
// Edges are rounded, not sizes, so that controls that meet in twips meet
// in pixels too.
inline QRect Rect(double left, double top, double width, double height)
{
    const int x = ToPixels(left);
    const int y = ToPixels(top);
    return QRect(x, y, ToPixels(left + width) - x, ToPixels(top + height) - y);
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

// A value box lies on the window's colour, in the window's text colour.
inline void ValuePalette(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    p.setColor(QPalette::Text, p.color(QPalette::WindowText));
    w->setPalette(p);
}

// A box that shows what the unit or the program reports: it takes no
// typing, yet reads as clearly as any text and can be selected and copied.
inline void ShowAsValue(QLineEdit *box)
{
    box->setReadOnly(true);
    box->setEnabled(true);
    box->setProperty("ValueBox", true);
    ValuePalette(box);
}

// A drop-down list opens as wide as its longest entry, even where the box
// itself is narrower.
inline void FitPopup(QComboBox *box)
{
    QAbstractItemView *view = box->view();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = qMax(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    const int frame = view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int scroll = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    const int itemMargins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    view->setMinimumWidth(widest + itemMargins + 2 * frame + scroll);
}

// The system colour for window backgrounds, which indicators fall back to.
inline void ResetBackColor(QWidget *w)
{
    w->setPalette(QPalette());
    if (w->property("ValueBox").toBool())
        ValuePalette(w);
    w->setProperty("BackColor", QVariant());
}

// At a fractional scale (1.5) the style strokes a list's one-pixel frame
// on half pixels, and a side of it can vanish; a style-sheet border is filled
// on whole pixels and always shows. Lists drawn without a frame keep none.
inline void CrispFrames(QWidget *form)
{
    const qreal ratio = form->devicePixelRatioF();
    if (qFuzzyCompare(ratio, std::round(ratio)))
        return;
    for (QAbstractScrollArea *area : form->findChildren<QAbstractScrollArea *>()) {
        if (area->frameShape() == QFrame::NoFrame || !area->styleSheet().isEmpty())
            continue;
        area->setStyleSheet(QStringLiteral("QAbstractScrollArea { border: 1px solid palette(mid); }"));
    }
}

}
