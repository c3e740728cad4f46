/*
 * Converts USB ids between the "VVVV:PPPP" hex text form and numbers. ParseList splits on commas
 * and runs Parse on each entry.
 */
#include "device/UsbId.h"

#include <QRegularExpression>
#include <QStringList>

QString UsbId::toString() const
{
    // Each half is padded to four lowercase hex digits, so vendor 0x4b4 gives "04b4".
    return QStringLiteral("%1:%2").arg(vendor, 4, 16, QLatin1Char('0')).arg(product, 4, 16, QLatin1Char('0'));
}

bool UsbId::Parse(const QString &text, UsbId *id)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9A-Fa-f]{4}):([0-9A-Fa-f]{4})$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    id->vendor = static_cast<uint16_t>(m.captured(1).toUInt(nullptr, 16));
    id->product = static_cast<uint16_t>(m.captured(2).toUInt(nullptr, 16));
    return true;
}

bool UsbId::ParseList(const QString &text, QList<UsbId> *ids)
{
    QList<UsbId> result;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        UsbId id;
        if (!Parse(part, &id))
            return false;
        result.append(id);
    }
    *ids = result;
    // A bad entry returns early and leaves *ids untouched. A text with no entries, such as ",,",
    // empties *ids and still returns false.
    return !result.isEmpty();
}
