/*
 * Reads reply text as hexadecimal digits, one character at a time, taking any non-digit or missing
 * character as zero.
 */
#include "info/HexConvert.h"

int HexStrToDec(const QString &SrcVal)
{
    const QChar c = SrcVal.isEmpty() ? QLatin1Char(' ') : SrcVal.at(0);
    const ushort code = c.unicode();
    if (code >= '0' && code <= '9')
        return code - '0';
    if (code >= 'A' && code <= 'F')
        return code - 'A' + 10;
    if (code >= 'a' && code <= 'f')
        return code - 'a' + 10;
    return 0;
}

int WrdStrToDec(const QString &SrcVal)
{
    int value = 0;
    // Short text is still shifted four times, so "1A" reads as 0x1A00, which is 6656.
    for (int i = 0; i < 4; ++i)
        value = value * 16 + HexStrToDec(SrcVal.mid(i, 1));
    return value;
}
