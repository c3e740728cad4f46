/*
 * Counts the grey levels of a displayed picture inside a fixed window and draws them as a
 * 256-column bar chart. Count fills the bins and records the fullest, BarTop scales each bin
 * against that, and Draw paints the columns, so Count must come before Draw.
 */
#include "live/LiveHistogram.h"

#include <algorithm>

void LiveHistogram::Count(const QImage &display)
{
    m_bins.fill(0);
    // ARGB32 has the same 32-bit pixel layout, so only other formats are converted.
    const QImage image = display.format() == QImage::Format_RGB32 || display.format() == QImage::Format_ARGB32
                             ? display
                             : display.convertToFormat(QImage::Format_RGB32);
    const int lastX = std::min(LastX, image.width() - 1);
    const int lastY = std::min(LastY, image.height() - 1);
    for (int y = FirstY; y <= lastY; ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = FirstX; x <= lastX; ++x) {
            // In a 0xAARRGGBB pixel, bits 16 to 23 are red.
            const int g = static_cast<int>((row[x] >> 16) & 0xFF);
            if (m_bins[g] < BinLimit)
                ++m_bins[g];
        }
    }
    m_max = static_cast<quint16>(*std::max_element(m_bins.begin(), m_bins.end()));
}

double LiveHistogram::BarTop(int level) const
{
    if (m_max == 0)
        return 100.0;
    // For example, a bin of 150 with a fullest bin of 300 gives 50.
    return 100.0 - 100.0 * m_bins[level] / m_max;
}

void LiveHistogram::Draw(QImage &image) const
{
    if (image.width() != ChartWidth || image.height() != ChartHeight || image.format() != QImage::Format_RGB32)
        image = QImage(ChartWidth, ChartHeight, QImage::Format_RGB32);
    // Column i is white down to the bar's top and black below it.
    int top[Levels];
    for (int i = 0; i < Levels; ++i)
        top[i] = static_cast<int>(BarTop(i));
    for (int y = 0; y < ChartHeight; ++y) {
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int i = 0; i < Levels; ++i)
            row[i] = y > top[i] ? 0xFF000000u : 0xFFFFFFFFu;
    }
}

QImage LiveHistogram::Draw() const
{
    QImage image;
    Draw(image);
    return image;
}
