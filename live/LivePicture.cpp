#include "live/LivePicture.h"

void LivePicture::ToDisplay(const QByteArray &raw, QImage &image)
{
    if (image.width() != DisplayWidth || image.height() != DisplayHeight || image.format() != QImage::Format_RGB32)
        image = QImage(DisplayWidth, DisplayHeight, QImage::Format_RGB32);

    // A short buffer leaves its missing rows black.
    QByteArray source = raw.left(Bytes);
    if (source.size() < Bytes)
        source.append(Bytes - source.size(), '\0');

    // Grey byte v becomes 0xFFvvvvvv, the same value in blue, green and red.
    quint32 grey[256];
    for (quint32 v = 0; v < 256; ++v)
        grey[v] = 0xFF000000u | (v << 16) | (v << 8) | v;

    const auto *src = reinterpret_cast<const uchar *>(source.constData());
    for (int r = 0; r < Rows; ++r) {
        auto *dst = reinterpret_cast<quint32 *>(image.scanLine(r));
        const uchar *row = src + r * Columns;
        for (int c = 0; c < Columns; ++c) {
            const quint32 p = grey[row[c]];
            dst[2 * c] = p;
            dst[2 * c + 1] = p;
        }
    }
}

QImage LivePicture::ToDisplay(const QByteArray &raw)
{
    QImage image;
    ToDisplay(raw, image);
    return image;
}
