// The ZK4500s's progress reports during a flash download, and the
// read-back reply ("C:50") the verdict is made from.
#include "FuzzInput.h"
#include "firmware/FlashProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const int which = in.Byte();
    const QByteArray rx = in.Rest();

    const FlashProgress p = ParseFlashProgress(rx);
    if (p.valid) {
        FUZZ_CHECK(p.count >= -32768 && p.count <= 32767);
        FUZZ_CHECK(p.finished == (p.count == -1));
    } else {
        FUZZ_CHECK(!p.finished);
    }

    const QString reply = QString::fromLatin1(rx);
    FirmwareSums sums;
    sums.WordSum = static_cast<quint16>(which * 257);
    sums.LowSum = sums.WordSum;
    sums.HighSum = static_cast<quint16>(~sums.WordSum);
    (void)FlashVerdict(reply.left(8), reply.right(4), reply.mid(4, 4), sums);
    FUZZ_CHECK(LeadingNumber(reply) >= 0);
    (void)CompatibilityMessage(reply.left(2), reply.mid(2, 4));
    return 0;
}
