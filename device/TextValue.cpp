#include "device/TextValue.h"

qint64 TextValue(const QString &text)
{
    qint64 value = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Long digit runs saturate rather than wrap.
        if (value < Q_INT64_C(100000000000000000))
            value = value * 10 + (c.unicode() - '0');
    }
    return value;
}
