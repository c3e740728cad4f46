/*
 * Reads the value box strictly: after trimming, one to three decimal digits up to 255; value is
 * set only on success.
 */
#include "live/RegisterBank.h"

bool RegisterBank::Value(int *value) const
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 3)
        return false;
    for (const QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    const int v = t.toInt();
    if (v > 255)
        return false;
    *value = v;
    return true;
}
