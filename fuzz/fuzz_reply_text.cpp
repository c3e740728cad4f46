// The reply buffer as DownLoadCommand turns it into its result text, and
// that text as messages show it. The first two bytes give the count the
// last read reported, which need not match the buffer (a count left from an
// earlier reply).
#include "FuzzInput.h"
#include "device/ReplyText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const int rxCount = in.Word() - 0x100;
    const QByteArray rx = in.Rest();

    const QString text = ReplyText::FromReply(rx, rxCount);
    if (rx.startsWith("OK :")) {
        FUZZ_CHECK(text.size() == qMax(0, qMin(rxCount, int(rx.size())) - 4));
    } else {
        FUZZ_CHECK(text.startsWith(QLatin1String("FAIL")));
        FUZZ_CHECK(text.size() <= 4 + qMax(0, int(rx.size()) - 4));
    }

    // What boxes, messages and terminals get of it: printable ASCII only,
    // every byte told; messages cut short.
    const QString visible = ReplyText::Visible(text);
    for (const QChar c : visible)
        FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() < 0x7F);
    FUZZ_CHECK(visible.size() >= text.size());
    const QString shown = ReplyText::Printable(text);
    FUZZ_CHECK(shown.size() <= 40);
    FUZZ_CHECK(visible.startsWith(shown));
    return 0;
}
