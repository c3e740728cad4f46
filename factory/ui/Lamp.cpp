/*
 * Paints a label as a black-rimmed, antialiased circle in its palette's Window colour, after
 * filling the whole rectangle with the parent page's background.
 */
#include "factory/ui/Lamp.h"

#include <QPainter>

Lamp::Lamp(QWidget *parent)
    : QLabel(parent)
{
    // The lamp paints every pixel itself: the colour fills only the circle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Lamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QWidget *page = parentWidget();
    painter.fillRect(rect(), page ? page->palette().color(page->backgroundRole()) : palette().color(QPalette::Window));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(palette().color(QPalette::Window));
    // Two pixels less than the shorter side keeps the one-pixel rim inside the widget, and the
    // circle is centred.
    const int side = qMin(width(), height()) - 2;
    painter.drawEllipse(QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side));
}
