#pragma once

#include <QImage>
#include <array>

// Grey-level histogram of a displayed live picture, as a bar chart the
// operator uses to set brightness and contrast: dark levels on the left,
// the fullest level reaching the top.
class LiveHistogram
{
public:
    static constexpr int Levels = 256;
    static constexpr int BinLimit = 30000;
    // The chart: one column per level, bars standing on row 100.
    static constexpr int ChartWidth = Levels;
    static constexpr int ChartHeight = 101;
    // Samples are taken from this window of the 352 x 272 displayed picture,
    // leaving out its border.
    static constexpr int FirstX = 4, LastX = 344, FirstY = 4, LastY = 264;

    // Counts the grey levels (the red byte of each pixel) of a 352 x 272
    // RGB32 picture; each bin stops at 30000. A smaller picture counts only
    // the part of the window it covers.
    void Count(const QImage &display);
    // Draws the chart into image (created when null or of another size).
    void Draw(QImage &image) const;
    QImage Draw() const;

    const std::array<int, Levels> &bins() const { return m_bins; }
    quint16 max() const { return m_max; }
    // Top row of the bar of level i, as a real number: 100 for an empty
    // bin, 0 for the fullest.
    double BarTop(int level) const;

private:
    std::array<int, Levels> m_bins{};
    quint16 m_max = 0;
};
