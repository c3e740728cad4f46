/*
 * Reads the leading decimal value of a text through one template for both UTF-16 and Latin-1
 * input.
 */
#include "device/TextValue.h"

namespace {

template <typename Text>
qint64 LeadingValue(const Text &text)
{
    qint64 value = 0;
    for (const auto ch : text) {
        const QChar c(ch);
        // Blanks are skipped even between digits, so "1 2x3" gives 12.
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

}

qint64 TextValue(QStringView text)
{
    return LeadingValue(text);
}

qint64 TextValue(QLatin1String text)
{
    return LeadingValue(text);
}
