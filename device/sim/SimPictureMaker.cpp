/*
 * Renders a picture that depends only on its Spec. Encode seeds one generator from the seed and
 * file number, paints a scene with noise, burns in the stamp with a built-in 5x7 font, and writes
 * a JPEG at a given size and quality. Make searches sizes and qualities for a JPEG no longer than
 * wanted. Pad fills the gap with comment segments so the file has exactly the wanted length.
 */
#include "device/sim/SimPictureMaker.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <random>

namespace {

// A 5x7 pixel font for what the camera writes into its pictures; built in,
// so a picture comes out the same with or without a font system.
struct Glyph
{
    char c;
    // Each row holds five pixel bits, 0x10 being the leftmost column.
    quint8 rows[7];
};
const Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}}, {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
};

void DrawText(QPainter &p, int x, int y, int scale, const QByteArray &text, const QColor &colour)
{
    // A character with no glyph, such as a space, leaves a blank cell. Every character advances 6
    // * scale pixels: five for the glyph and one for the gap.
    for (const char c : text) {
        for (const Glyph &g : kGlyphs) {
            if (g.c != c)
                continue;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g.rows[row] & (0x10 >> col))
                        p.fillRect(x + col * scale, y + row * scale, scale, scale, colour);
        }
        x += 6 * scale;
    }
}

}

QByteArray SimPictureMaker::Encode(const Spec &spec, int width, int height, int quality)
{
    // The whole drawing takes values from this one generator in a fixed order, so the same seed
    // and file number always produce the same picture.
    std::mt19937 random(spec.seed * 2654435761u ^ static_cast<quint32>(spec.fileNumber));
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    // The back seat seen from the roof: a lit window, the seat, a figure.
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(70 + random() % 100, 110 + random() % 80, 180 + random() % 70));
    sky.setColorAt(1, QColor(30, 30, 40));
    p.fillRect(image.rect(), sky);
    p.fillRect(0, height * 3 / 5, width, height * 2 / 5, QColor(50 + random() % 60, 40, 35));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor(random() % 256, random() % 256, random() % 256));
        const int w = width / 8 + static_cast<int>(random() % (width / 3));
        const int h = height / 8 + static_cast<int>(random() % (height / 3));
        p.drawEllipse(static_cast<int>(random() % width) - w / 2, height / 4 + static_cast<int>(random() % (height / 2)), w, h);
    }
    // Sensor noise: what makes larger pictures larger.
    const int grains = width * height / 12;
    for (int i = 0; i < grains; ++i) {
        const int x = static_cast<int>(random() % width);
        const int y = static_cast<int>(random() % height);
        const int v = static_cast<int>(random() % 60) - 30;
        const QRgb c = image.pixel(x, y);
        image.setPixel(x, y, qRgb(qBound(0, qRed(c) + v, 255), qBound(0, qGreen(c) + v, 255), qBound(0, qBlue(c) + v, 255)));
    }
    // Text scale follows width: 4 at 640 pixels, 1 at 160. The black band fits the seven glyph
    // rows plus margins.
    const int scale = qMax(1, width / 160);
    p.fillRect(0, 0, width, 9 * scale + 4, Qt::black);
    QByteArray stamp = spec.taken.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")).toLatin1();
    // A flagged picture gets an 'X' after the time, as in "2011/03/01 07:30:05X  TRIG 6".
    if (spec.flagged)
        stamp += 'X';
    DrawText(p, 2, 2, scale, stamp + "  TRIG " + QByteArray::number(spec.trigger), Qt::yellow);
    DrawText(p, 2, height - 8 * scale - 2, scale, "N " + QByteArray::number(spec.fileNumber), Qt::white);
    p.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

QByteArray SimPictureMaker::Pad(const QByteArray &jpeg, int extra, quint32 seed)
{
    // Comment segments right after the start-of-image marker; a decoder
    // skips them by their length.
    QByteArray padding;
    std::mt19937 random(seed);
    while (extra > 0) {
        // A segment is the FF FE marker, a two-byte length that counts itself but not the marker,
        // and length - 2 payload bytes. 65537 is the largest segment whose length, 65535, fits 16
        // bits.
        int segment = qMin(extra, 65537);
        // A remainder of one to three bytes could not form a segment, so the current one shrinks
        // by four: extra 65539 becomes segments of 65533 and 6.
        if (extra - segment > 0 && extra - segment < 4)
            segment -= 4;
        const int length = segment - 2;
        padding += char(0xFF);
        padding += char(0xFE);
        padding += char(length >> 8);
        padding += char(length & 0xFF);
        for (int i = 0; i < length - 2; ++i)
            padding += char(random() & 0xFF);
        extra -= segment;
    }
    // Inserted after the two-byte start-of-image marker; with extra 0 the JPEG comes back
    // unchanged.
    return jpeg.left(2) + padding + jpeg.mid(2);
}

QByteArray SimPictureMaker::Make(const Spec &spec)
{
    static const int dims[][2] = {{640, 480}, {480, 360}, {320, 240}, {160, 120}};
    // 20000 bytes starts at 480 x 360 and tries qualities 60, 49, 38, 27, 16 and 5 before moving
    // to smaller dimensions.
    int first = spec.size >= 45000 ? 0 : spec.size >= 20000 ? 1 : spec.size >= 8000 ? 2 : 3;
    QByteArray jpeg;
    for (int d = first; d < 4; ++d) {
        for (int quality = 60; quality >= 5; quality -= 11) {
            jpeg = Encode(spec, dims[d][0], dims[d][1], quality);
            // A comment segment takes at least four bytes.
            if (jpeg.size() == spec.size || jpeg.size() <= spec.size - 4)
                return Pad(jpeg, spec.size - jpeg.size(), spec.seed ^ static_cast<quint32>(spec.fileNumber));
        }
    }
    // Nothing fit: the 160 x 120 picture at quality 5 comes back unpadded and larger than wanted.
    return jpeg;
}
