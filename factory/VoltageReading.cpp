/*
 * Turns the unit's voltage reply into two values in hundredths of a volt, and each value back into
 * fixed-point text.
 */
#include "factory/VoltageReading.h"

#include "info/HexConvert.h"

namespace {

// Pads the whole part to wholeDigits and the fraction to two digits: 1205 with 2 gives "12.05",
// and 330 with 1 gives "3.30".
QString Fixed(int hundredths, int wholeDigits)
{
    return QStringLiteral("%1.%2")
        .arg(hundredths / 100, wholeDigits, 10, QLatin1Char('0'))
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

}

VoltageReading VoltageReading::FromReply(const QString &reply)
{
    VoltageReading r;
    r.m_camera = WrdStrToDec(reply.mid(0, 4)) * 100 + WrdStrToDec(reply.mid(4, 4));
    r.m_battery = WrdStrToDec(reply.mid(8, 4)) * 100 + WrdStrToDec(reply.mid(12, 4));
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
