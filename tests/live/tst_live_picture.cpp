/*
 * Checks that LivePicture turns a raw grey buffer into a display image twice as wide, and that
 * LiveHistogram counts those images and draws a chart. Raw builds a test buffer from a function of
 * column and row. Each test passes the buffer through ToDisplay. The histogram tests then pass the
 * result to LiveHistogram::Count before reading bins, max, BarTop or Draw. The expected numbers
 * pin down a 176 by 272 source shown at 352 by 272, bins capped at 30000, a sampling window inside
 * a border, and a 256 by 101 chart.
 */
#include "live/LiveHistogram.h"
#include "live/LivePicture.h"

#include <QTest>

// A raw picture whose byte at (column c, row r) is f(c, r).
template<typename F>
static QByteArray Raw(F f)
{
    QByteArray raw(LivePicture::Bytes, '\0');
    // Rows are stored one after another, Columns bytes each, so byte (c, r) sits at r * Columns +
    // c.
    for (int r = 0; r < LivePicture::Rows; ++r)
        for (int c = 0; c < LivePicture::Columns; ++c)
            raw[r * LivePicture::Columns + c] = static_cast<char>(f(c, r));
    return raw;
}

class TestLivePicture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everySourcePixelDoubledHorizontally()
    {
        // This pattern changes with both column and row, so a wrong row stride or column mapping
        // shows up; for example, (3, 1) gives 21 + 13 = 34.
        const QByteArray raw = Raw([](int c, int r) { return (c * 7 + r * 13) & 0xFF; });
        const QImage image = LivePicture::ToDisplay(raw);
        QCOMPARE(image.size(), QSize(352, 272));
        QCOMPARE(image.format(), QImage::Format_RGB32);
        for (int y = 0; y < 272; ++y) {
            for (int x = 0; x < 352; ++x) {
                // Display column x reads source column x / 2, so x = 6 and x = 7 both take source
                // byte y * 176 + 3.
                const int v = static_cast<uchar>(raw[y * 176 + x / 2]);
                const QRgb p = image.pixel(x, y);
                if (qRed(p) != v || qGreen(p) != v || qBlue(p) != v)
                    QFAIL(qPrintable(QString("pixel %1,%2 is %3, source %4").arg(x).arg(y).arg(p, 0, 16).arg(v)));
            }
        }
    }

    void bytesBeyondThePictureIgnoredAndShortBufferBlack()
    {
        QByteArray raw = Raw([](int, int) { return 100; });
        // Pads the buffer to 70001 bytes with level 200; the last display pixel still reads 100,
        // so bytes past the picture size have no effect.
        raw.append(QByteArray(70001 - raw.size(), char(200)));
        QCOMPARE(qRed(LivePicture::ToDisplay(raw).pixel(351, 271)), 100);

        // 176 bytes fill exactly the first source row, so row 1 has no data and must come out
        // black.
        const QImage partial = LivePicture::ToDisplay(QByteArray(176, char(90)));
        QCOMPARE(qRed(partial.pixel(351, 0)), 90);
        QCOMPARE(qRed(partial.pixel(0, 1)), 0);
    }

    void imageReusedAcrossPictures()
    {
        QImage image;
        LivePicture::ToDisplay(Raw([](int, int) { return 10; }), image);
        // Keeps the pixel memory address, to show that the second call draws into the same
        // allocation rather than a new image.
        const uchar *memory = image.constBits();
        LivePicture::ToDisplay(Raw([](int, int) { return 20; }), image);
        QCOMPARE(image.constBits(), memory);
        QCOMPARE(qRed(image.pixel(5, 5)), 20);
    }

    void uniformPictureGivesOneFullBar_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("black, left end") << 0;
        QTest::newRow("white, right end") << 255;
        QTest::newRow("mid grey") << 128;
    }
    void uniformPictureGivesOneFullBar()
    {
        QFETCH(int, level);
        LiveHistogram h;
        // A uniform picture puts every sample into the single bin equal to its level.
        h.Count(LivePicture::ToDisplay(QByteArray(LivePicture::Bytes, static_cast<char>(level))));
        // 341 x 261 samples, far more than a bin holds.
        QCOMPARE(h.bins()[level], LiveHistogram::BinLimit);
        QCOMPARE(h.max(), quint16(LiveHistogram::BinLimit));
        const QImage chart = h.Draw();
        QCOMPARE(chart.size(), QSize(256, 101));
        for (int i = 0; i < 256; ++i) {
            if (i != level)
                QCOMPARE(h.bins()[i], 0);
            // The chart has 101 rows; a bin at the limit paints its column black from row 1 to row
            // 100, while row 0 and every other column stay non-black.
            for (int y = 0; y <= 100; ++y) {
                const bool black = chart.pixel(i, y) == qRgb(0, 0, 0);
                const bool expected = i == level && y > 0;
                if (black != expected)
                    QFAIL(qPrintable(QString("chart column %1 row %2").arg(i).arg(y)));
            }
        }
    }

    void binsStopAt30000()
    {
        // Left half 10, right half 20 and one lone pixel: both halves pass the limit.
        const QByteArray raw = Raw([](int c, int r) { return c == 100 && r == 100 ? 30 : (c < 88 ? 10 : 20); });
        LiveHistogram h;
        h.Count(LivePicture::ToDisplay(raw));
        QCOMPARE(h.bins()[10], 30000);
        QCOMPARE(h.bins()[20], 30000);
        // The lone source pixel becomes two display pixels, both inside the window, hence the
        // count of 2.
        QCOMPARE(h.bins()[30], 2);
        QCOMPARE(h.max(), quint16(30000));
    }

    void samplesOnlyInsideTheBorder()
    {
        // Levels 1..4 mark the border; the window x 4..344, y 4..264 is 50.
        QImage image(352, 272, QImage::Format_RGB32);
        // Filling with 50 first and then painting levels 1 to 4 only outside x 4..344, y 4..264
        // leaves the window at 50.
        image.fill(qRgb(50, 50, 50));
        for (int y = 0; y < 272; ++y) {
            for (int x = 0; x < 352; ++x) {
                int v = 0;
                if (x < 4) v = 1;
                else if (x > 344) v = 2;
                else if (y < 4) v = 3;
                else if (y > 264) v = 4;
                if (v)
                    image.setPixel(x, y, qRgb(v, v, v));
            }
        }
        LiveHistogram h;
        h.Count(image);
        for (int v = 1; v <= 4; ++v)
            QCOMPARE(h.bins()[v], 0);
        // The window holds 341 x 261 = 89001 samples of level 50, capped at 30000.
        QCOMPARE(h.bins()[50], 30000);
    }

    void barHeightsScaleToTheFullestBin()
    {
        // Bands of 11 columns with levels 2 ... 15; level 0 covers the first 22 columns.
        const QByteArray raw = Raw([](int c, int) { return c < 22 ? 0 : c / 11; });
        LiveHistogram h;
        h.Count(LivePicture::ToDisplay(raw));
        QVERIFY(h.bins()[0] > h.bins()[5]);
        // The fullest bin's bar starts at row 0.
        QCOMPARE(h.BarTop(0), 0.0);
        // BarTop counts down from the top: 100 minus the bin's share of max times 100. Bin 5
        // covers display x 110..131, 22 x 261 = 5742 samples, against bin 0's 40 x 261 = 10440,
        // giving about 45.
        QCOMPARE(h.BarTop(5), 100.0 - 100.0 * h.bins()[5] / h.max());
        QCOMPARE(h.BarTop(200), 100.0);
        const QImage chart = h.Draw();
        // Truncating BarTop gives the last white row above the bar; the row below it is the first
        // black one.
        const int top5 = static_cast<int>(h.BarTop(5));
        QCOMPARE(chart.pixel(5, top5), qRgb(255, 255, 255));
        QCOMPARE(chart.pixel(5, top5 + 1), qRgb(0, 0, 0));
        // An empty bin has BarTop 100, so even the bottom row of its column stays white.
        QCOMPARE(chart.pixel(200, 100), qRgb(255, 255, 255));
    }
};

QTEST_GUILESS_MAIN(TestLivePicture)
#include "tst_live_picture.moc"
