/*
 * Decodes a reply of four-digit hexadecimal words into two voltages kept in hundredths of a volt,
 * and formats them as fixed-point text.
 */
#include "test/VoltageReading.h"

namespace {

int HexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    // A character that is not a hexadecimal digit counts as zero.
    return 0;
}

QString Fixed(int hundredths, int wholeDigits)
{
    // The width is a minimum: Fixed(1250, 1) gives "12.50", and Fixed(950, 2) gives "09.50".
    return QStringLiteral("%1.%2")
        .arg(hundredths / 100, wholeDigits, 10, QLatin1Char('0'))
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

}

int VoltageReading::WordValue(const QString &text)
{
    int value = 0;
    for (int i = 0; i < 4; ++i)
        value = value * 16 + (i < text.size() ? HexDigit(text.at(i)) : 0);
    return value;
}

VoltageReading VoltageReading::FromReply(const QString &reply)
{
    VoltageReading r;
    // The first word is the whole volts, the second the hundredths: "000C" and "0032" give 12 *
    // 100 + 50 = 1250.
    r.m_camera = WordValue(reply.mid(0, 4)) * 100 + WordValue(reply.mid(4, 4));
    r.m_battery = WordValue(reply.mid(8, 4)) * 100 + WordValue(reply.mid(12, 4));
    return r;
}

QString VoltageReading::CameraText() const
{
    return Fixed(m_camera, 2);
}

QString VoltageReading::BatteryText() const
{
    return Fixed(m_battery, 1);
}
