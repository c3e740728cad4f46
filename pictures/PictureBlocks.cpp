/*
 * Parses the replies a QV3 gives during a picture transfer. SizeFromAnswer reads the picture size
 * from the first answer, and TakeBlock appends each block's data, which starts at DataAt in the
 * receive buffer.
 */
#include "pictures/PictureBlocks.h"

#include "device/ReplyText.h"

#include <QtGlobal>

namespace {

bool IsHex(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

}

qint64 PictureBlocks::SizeFromAnswer(const QString &answer)
{
    if (answer.size() < 6)
        return -1;
    for (int i = 0; i < 6; ++i)
        if (!IsHex(answer.at(i)))
            return -1;
    // Only the first six characters are read, so "00A000" gives 40960, and any text after them is
    // ignored.
    return answer.left(6).toLongLong(nullptr, 16);
}

bool PictureBlocks::TakeBlock(const QString &reply, const QByteArray &rxBuffer, int rxCount, int n, QByteArray *data)
{
    if (ReplyText::Failed(reply))
        return false;
    // The count says what arrived; the buffer may be shorter than a stale count.
    const int arrived = qMin(rxCount, static_cast<int>(rxBuffer.size()));
    // With DataAt 9 and n 512, at least 521 bytes must have arrived, or nothing is appended.
    if (n < 0 || arrived < DataAt + n)
        return false;
    data->append(rxBuffer.constData() + DataAt, n);
    return true;
}
