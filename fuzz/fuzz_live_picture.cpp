// Raw live pictures as they arrive on the file-in pipe, of any length, and
// the histogram drawn from the displayed picture.
#include "FuzzInput.h"
#include "live/LiveHistogram.h"
#include "live/LivePicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Short inputs are stretched so that a few bytes can stand for a whole
    // picture; the rest of a long one is used as it came.
    QByteArray raw(reinterpret_cast<const char *>(data), static_cast<int>(size));
    if (!raw.isEmpty() && raw.size() < 64)
        raw = raw.repeated(LivePicture::Bytes / raw.size() / 2);

    static QImage image;
    LivePicture::ToDisplay(raw, image);
    FUZZ_CHECK(image.width() == LivePicture::DisplayWidth && image.height() == LivePicture::DisplayHeight);

    LiveHistogram histogram;
    histogram.Count(image);
    for (int level = 0; level < LiveHistogram::Levels; ++level) {
        FUZZ_CHECK(histogram.bins()[static_cast<size_t>(level)] <= LiveHistogram::BinLimit);
        const double top = histogram.BarTop(level);
        FUZZ_CHECK(top >= 0.0 && top <= 100.0);
    }
    static QImage chart;
    histogram.Draw(chart);
    return 0;
}
