#include "pictures/PictureEntry.h"

#include "device/TextValue.h"

namespace {

quint8 Byte(const char *p, int i)
{
    return static_cast<quint8>(p[i]);
}

// Packed BCD digits, high nibble first, summed as the unit's own code does:
// a nibble above 9 carries into the digit before it.
qint64 NibbleNumber(const int *nibbles, int count)
{
    qint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = value * 10 + nibbles[i];
    return value;
}

QString Digits(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Bit 7 of the seconds byte marks a time the unit is not sure of.
bool TimeFlagged(const char *entry)
{
    return Byte(entry, 14) >= 0x80;
}

}

PictureEntry PictureEntry::FromReplyBytes(const char *entry)
{
    PictureEntry e;
    e.FileNumber = QString::fromLatin1(entry, 8);
    for (int i = 8; i < 12; ++i)
        e.ImageDate += TwoDigits(Byte(entry, i));
    if (TimeFlagged(entry)) {
        // Seconds without the flag bit, and the first digit of the last
        // field, so that the time keeps its eight characters with the "X" last.
        e.ImageTime = TwoDigits(Byte(entry, 12)) + TwoDigits(Byte(entry, 13)) + TwoDigits(Byte(entry, 14) & 0x7F)
            + TwoDigits(Byte(entry, 15)).left(1) + QLatin1Char('X');
    } else {
        for (int i = 12; i < 16; ++i)
            e.ImageTime += TwoDigits(Byte(entry, i));
    }
    e.TrigCode = QString::number(Byte(entry, 16));
    return e;
}

PictureEntry PictureEntry::FromBulkBytes(const char *entry)
{
    PictureEntry e;
    e.FileNumber = Digits(TextValue(QString::fromLatin1(entry, 8)), 8);
    int nibbles[8];
    for (int i = 0; i < 4; ++i) {
        nibbles[2 * i] = Byte(entry, 8 + i) >> 4;
        nibbles[2 * i + 1] = Byte(entry, 8 + i) & 0x0F;
    }
    e.ImageDate = Digits(NibbleNumber(nibbles, 8), 8);
    for (int i = 0; i < 4; ++i) {
        nibbles[2 * i] = Byte(entry, 12 + i) >> 4;
        nibbles[2 * i + 1] = Byte(entry, 12 + i) & 0x0F;
    }
    if (TimeFlagged(entry)) {
        nibbles[4] -= 8;
        e.ImageTime = Digits(NibbleNumber(nibbles, 7), 7) + QLatin1Char('X');
    } else {
        e.ImageTime = Digits(NibbleNumber(nibbles, 8), 8);
    }
    e.TrigCode = QString::number(Byte(entry, 16));
    return e;
}

QString PictureEntry::PictureRequest() const
{
    return FileNumber + QLatin1Char(' ') + ImageDate + QLatin1Char(' ') + ImageTime + QLatin1Char(' ') + TrigCode
        + QStringLiteral(" 001");
}
