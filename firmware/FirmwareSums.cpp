/*
 * Sums the bytes in pairs in a single pass; each running total wraps at 16 bits through its
 * quint16 cast.
 */
#include "firmware/FirmwareSums.h"

FirmwareSums ComputeFirmwareSums(const QByteArray &bytes)
{
    FirmwareSums sums;
    const int length = bytes.size();
    const auto *b = reinterpret_cast<const uint8_t *>(bytes.constData());
    for (int i = 0; i < length; i += 2) {
        const quint16 b0 = b[i];
        const quint16 b1 = i + 1 < length ? b[i + 1] : 0;
        sums.ByteSum = static_cast<quint16>(sums.ByteSum + b0 + b1);
        sums.WordSum = static_cast<quint16>(sums.WordSum + b0 + 256 * b1);
        // The block is chosen by the pair's first offset; 49152 is even, so no pair straddles it.
        if (i < FirmwareSums::LowBlockEnd)
            sums.LowSum = static_cast<quint16>(sums.LowSum + b0 + 256 * b1);
        else
            sums.HighSum = static_cast<quint16>(sums.HighSum + 256 * b0 + b1);
    }
    return sums;
}

QString HexTail(quint32 value)
{
    // Only the low 16 bits are printed: 0x12345 gives "2345".
    return QString::number(value & 0xFFFF, 16).toUpper();
}
