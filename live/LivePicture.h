#pragma once

#include <QByteArray>
#include <QImage>

// One raw live picture as the unit sends it: 176 columns by 272 rows of
// grey bytes, top row first. The camera's pixels are twice as wide as they
// are high, so the picture is shown with every pixel doubled horizontally.
class LivePicture
{
public:
    static constexpr int Columns = 176;
    static constexpr int Rows = 272;
    static constexpr int Bytes = Columns * Rows;  // 47872
    static constexpr int DisplayWidth = 2 * Columns;
    static constexpr int DisplayHeight = Rows;

    // Fills image (352 x 272, 32 bits a pixel, created when null or of
    // another size) from the first 47872 bytes of raw; missing bytes show
    // black. The image is written row by row, reusing its memory.
    static void ToDisplay(const QByteArray &raw, QImage &image);
    static QImage ToDisplay(const QByteArray &raw);
};
