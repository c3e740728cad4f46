// A QV3's block replies: the size answer and the "C:54#" data blocks of a
// picture fetch, and the card copy's verdict and card values.
#include "FuzzInput.h"
#include "device/ReplyText.h"
#include "firmware/CardProtocol.h"
#include "pictures/PictureBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const int rxCount = in.Word() - 0x100;
    const int n = in.Word() % (PictureBlocks::BlockSize + 2) - 1;
    const QByteArray rx = in.Rest();
    const QString reply = ReplyText::FromReply(rx, rxCount);

    const qint64 pictureSize = PictureBlocks::SizeFromAnswer(reply);
    FUZZ_CHECK(pictureSize >= -1 && pictureSize <= 0xFFFFFF);

    QByteArray block = "kept";
    if (PictureBlocks::TakeBlock(reply, rx, rxCount, n, &block)) {
        FUZZ_CHECK(block.size() == 4 + n);
        FUZZ_CHECK(block.mid(4) == rx.mid(PictureBlocks::DataAt, n));
    } else {
        FUZZ_CHECK(block == "kept");
    }

    (void)CardProtocol::CopyPassed(reply);
    const CardProtocol::CardValues card = CardProtocol::ParseCardValues(reply);
    FUZZ_CHECK(card.bootSum.size() <= 4 && card.firmwareSum.size() <= 4 && card.version.size() <= 4);
    return 0;
}
