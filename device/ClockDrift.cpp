/*
 * Reads the unit's clock text and gives its difference from the workstation's clock, both as
 * seconds and as text for the operator.
 */
#include "device/ClockDrift.h"
#include "resources/StringTable.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

std::optional<qint64> ClockDrift::Seconds(const QString &unitClock, const QDateTime &workstation)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(unitClock.trimmed());
    if (!m.hasMatch() || !workstation.isValid())
        return std::nullopt;
    const auto part = [&m](int i) { return m.captured(i).toInt(); };
    // The unit's clock is set from the workstation's local time.
    const QDate date(2000 + part(3), part(2), part(1));
    const QTime time(part(4), part(5), part(6));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime unit(date, time, workstation.timeZone());
    if (!unit.isValid())
        return std::nullopt;
    // Against a workstation time of 10:00:00 that day, this returns 5, so the unit is ahead.
    return workstation.secsTo(unit);
}

QString ClockDrift::Duration(qint64 seconds)
{
    const struct { qint64 size; const char *unit; } parts[] = {{86400, "d"}, {3600, "h"}, {60, "min"}, {1, "s"}};
    QStringList out;
    for (const auto &p : parts) {
        // Example: 3725 s gives 0 d and 1 h, then 2 min from the remaining 125 s, then 5 s, so the
        // text is "1 h 2 min 5 s". Zero gives "0 s".
        const qint64 n = seconds / p.size;
        seconds %= p.size;
        if (n > 0)
            out << QStringLiteral("%1 %2").arg(n).arg(QLatin1String(p.unit));
    }
    return out.isEmpty() ? QStringLiteral("0 s") : out.join(QLatin1Char(' '));
}

QString ClockDrift::Describe(const QString &unitClock, const QDateTime &workstation)
{
    const std::optional<qint64> drift = Seconds(unitClock, workstation);
    if (!drift)
        return QString();
    // The clock shows whole seconds and is read a moment before it is shown.
    if (qAbs(*drift) <= 1)
        return Txt(896);
    return Txt(897).arg(Duration(qAbs(*drift)),
                                              *drift < 0 ? Txt(898) : Txt(899));
}
