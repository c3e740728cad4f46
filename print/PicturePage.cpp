#include "print/PicturePage.h"

#include "resources/StringTable.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

constexpr double Cm = PicturePage::TwipsPerCm;
// One point is 20 twips.
constexpr int TwipsPerPoint = 20;
// Labels start at 5 cm, values at 8 cm.
constexpr double LabelWidthCm = 2.8;

struct Row
{
    double y;
    int label;
    QString PageValues::*value;
};

const Row Rows[] = {
    {18, 185, &PageValues::ImageDate},
    {18.5, 186, &PageValues::ImageTime},
    {19, 187, &PageValues::FileNumber},
    {20, 188, &PageValues::SerialNumber},
    {20.5, 226, &PageValues::TriggerText},
    {21, 189, &PageValues::UnitDate},
    {21.5, 190, &PageValues::UnitTime},
    {22.5, 191, &PageValues::PcDate},
    {23, 192, &PageValues::PcTime},
    {24, 193, &PageValues::TaxiNumber},
    {24.5, 194, &PageValues::InfoString},
};

// The face the page was laid out for, or the nearest sans-serif face.
void SetFontSize(QPainter &painter, int points)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(points * TwipsPerPoint);
    painter.setFont(font);
}

// Text hangs below its drawing position. A text wider than widthCm (a
// label in a wide face or a long translation) is narrowed to fit, so that
// it never runs into the value beside it.
void Write(QPainter &painter, double xCm, double yCm, const QString &text, double widthCm = 0)
{
    const QPointF at(xCm * Cm, yCm * Cm + painter.fontMetrics().ascent());
    const double width = painter.fontMetrics().horizontalAdvance(text);
    if (widthCm <= 0 || width <= widthCm * Cm) {
        painter.drawText(at, text);
        return;
    }
    painter.save();
    painter.translate(at);
    painter.scale(widthCm * Cm / width, 1);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

void Line(QPainter &painter, double x1, double y1, double x2, double y2)
{
    painter.drawLine(QPointF(x1 * Cm, y1 * Cm), QPointF(x2 * Cm, y2 * Cm));
}

// A frame drawn right, down, left and up from its top-left corner.
void Frame(QPainter &painter, double x, double y, double width, double height)
{
    Line(painter, x, y, x + width, y);
    Line(painter, x + width, y, x + width, y + height);
    Line(painter, x + width, y + height, x, y + height);
    Line(painter, x, y + height, x, y);
}

}

void PicturePage::UseTwips(QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    painter.resetTransform();
    painter.scale(device->logicalDpiX() / TwipsPerInch, device->logicalDpiY() / TwipsPerInch);
}

void PicturePage::Draw(QPainter &painter, const PageValues &values)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!values.Picture.isNull())
        painter.drawImage(QRectF(0.7 * Cm, 1024, 10560, 8160), values.Picture);

    // About one screen pixel, so that lines stay visible on paper.
    painter.setPen(QPen(Qt::black, 15));
    SetFontSize(painter, 24);
    Write(painter, 7, 0.7, QString::fromLatin1(Title));
    Line(painter, 7, 1.5, 13.86, 1.5);
    Line(painter, 7, 1.55, 13.86, 1.55);

    SetFontSize(painter, 12);
    Frame(painter, 4.375, 17.375, 11.75, 8.25);
    Frame(painter, 4.375 + 0.125, 17.375 + 0.125, 11.5, 8);
    for (const Row &row : Rows) {
        Write(painter, 5, row.y, Txt(row.label), LabelWidthCm);
        Write(painter, 8, row.y, values.*row.value);
    }
    // Under the frames, so the page names the very file it was printed from.
    if (!values.HashText.isEmpty()) {
        SetFontSize(painter, 10);
        Write(painter, 5, 25.85, values.HashText);
    }
}

bool PicturePage::Compose(QPaintDevice &device, const PageValues &values)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.fillRect(QRect(0, 0, device.width(), device.height()), Qt::white);
    UseTwips(painter);
    Draw(painter, values);
    return painter.end();
}

QImage PicturePage::NewPreview()
{
    // 15 twips per pixel is 96 pixels per inch.
    QImage image(PreviewWidthTwips / 15, PreviewHeightTwips / 15, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    image.fill(Qt::white);
    return image;
}
