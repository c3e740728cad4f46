/*
 * Draws the brand's pictures with QPainter at run time: a 704 x 544 splash of a taxi under a dark
 * gradient with the program's name, and a window icon rendered at five sizes from one drawing in
 * 64-unit coordinates.
 */
#include "resources/BrandArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace BrandArt {

QImage Splash()
{
    // The image starts uninitialised and has no alpha; the gradient fill below covers every pixel.
    QImage image(704, 544, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from y 0 to 544, the image's full height, so it spans the whole picture
    // top to bottom.
    QLinearGradient sky(0, 0, 0, 544);
    sky.setColorAt(0, QColor(0x1c, 0x3d, 0x5a));
    sky.setColorAt(1, QColor(0x0b, 0x1a, 0x27));
    p.fillRect(image.rect(), sky);

    // A taxi seen from the side, with the camera unit behind the windscreen.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xc2, 0x30));
    QPainterPath body;
    body.moveTo(150, 360);
    body.lineTo(190, 300);
    body.lineTo(270, 250);
    body.lineTo(450, 250);
    body.lineTo(520, 300);
    body.lineTo(570, 310);
    body.lineTo(580, 360);
    body.closeSubpath();
    p.drawPath(body);
    // The roof sign sits on the roof line: its top is at 225 and its height 25, which ends at the
    // body's top edge of 250.
    p.drawRoundedRect(330, 225, 60, 25, 6, 6);
    p.setBrush(QColor(0x7f, 0xb2, 0xd9));
    p.drawRect(285, 265, 70, 35);
    p.drawRect(365, 265, 70, 35);
    p.setBrush(QColor(0x22, 0x22, 0x22));
    // Wheels are centred 5 pixels below the body's bottom edge at 360 with radius 34, so they
    // overlap the body.
    p.drawEllipse(QPointF(230, 365), 34, 34);
    p.drawEllipse(QPointF(500, 365), 34, 34);
    p.setBrush(QColor(0xd9, 0x34, 0x2b));
    // The red dot at (425, 272) falls inside the right-hand window, which spans 365 to 435 across
    // and 265 to 300 down.
    p.drawEllipse(QPointF(425, 272), 5, 5);

    p.setPen(QColor(0xff, 0xff, 0xff));
    QFont title(QStringLiteral("Sans"), 44, QFont::Bold);
    p.setFont(title);
    // Each text rectangle is the image's full 704-pixel width, so AlignCenter centres the text
    // horizontally.
    p.drawText(QRect(0, 60, 704, 80), Qt::AlignCenter, QStringLiteral("Vimbrola"));
    QFont sub(QStringLiteral("Sans"), 16);
    p.setFont(sub);
    p.drawText(QRect(0, 140, 704, 40), Qt::AlignCenter, QStringLiteral("In-taxi camera workstation"));
    p.drawText(QRect(0, 440, 704, 40), Qt::AlignCenter, QStringLiteral("ZK4500s  \u00b7  QV3"));
    return image;
}

QIcon Icon()
{
    // The same drawing as the installed vimbrola.svg, so no image plugin is needed.
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // The premultiplied image is cleared to transparent so the corners outside the rounded
        // square stay see-through.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Scaling maps the 64-unit drawing onto each size: at 16 pixels one unit is 0.25 pixel, at
        // 128 it is 2 pixels.
        p.scale(size / 64.0, size / 64.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1c, 0x3d, 0x5a));
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
        p.setBrush(QColor(0xf2, 0xc2, 0x30));
        p.drawRoundedRect(QRectF(10, 20, 44, 30), 5, 5);
        p.drawRoundedRect(QRectF(24, 12, 16, 10), 2, 2);
        p.setBrush(QColor(0x1c, 0x3d, 0x5a));
        p.drawEllipse(QPointF(32, 35), 11, 11);
        p.setBrush(QColor(0x7f, 0xb2, 0xd9));
        p.drawEllipse(QPointF(32, 35), 7, 7);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(29, 32), 2, 2);
        p.setBrush(QColor(0xd9, 0x34, 0x2b));
        p.drawEllipse(QPointF(47, 25), 2, 2);
        // Painting is ended before the image is converted, so the pixmap holds the finished
        // drawing.
        p.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}
