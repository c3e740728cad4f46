#include "firmware/FlashProtocol.h"

#include "resources/StringTable.h"

#include <cctype>

QString FlashStartCommand(qint64 length, quint16 wordSum)
{
    return QStringLiteral("C:5600%1%2")
        .arg(length, 8, 10, QLatin1Char('0'))
        .arg(static_cast<qint64>(wordSum), 8, 10, QLatin1Char('0'));
}

FlashProgress ParseFlashProgress(const QByteArray &rxBuffer)
{
    FlashProgress progress;
    if (rxBuffer.size() < 8)
        return progress;
    const QByteArray digits = rxBuffer.mid(4, 4);
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    // toUInt also takes a sign or "0x"; the unit only ever sends four digits.
    for (const char c : digits)
        ok = ok && std::isxdigit(static_cast<unsigned char>(c));
    if (!ok)
        return progress;
    progress.valid = true;
    progress.count = static_cast<qint16>(static_cast<quint16>(value));
    progress.finished = progress.count == -1;
    progress.showOnBar = digits.at(0) != 'A';
    return progress;
}

QString CompatibilityMessage(const QString &pcbVersion, const QString &firmwareVersion)
{
    const QString board = QStringLiteral("36");
    const QString generation = QStringLiteral("0220");
    if (pcbVersion < board && firmwareVersion >= generation)
        return Txt(970);
    if (pcbVersion >= board && firmwareVersion < generation)
        return Txt(971);
    return QString();
}

namespace {

// A sum as the unit reports it: four hexadecimal digits. The unit writes
// leading zeros ("0000", "0ABC") that the displayed form leaves out, so
// the values are compared, never the texts.
bool SumIs(const QString &reported, quint16 expected)
{
    if (reported.isEmpty() || reported.size() > 4)
        return false;
    for (const QChar c : reported)
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 127)
            return false;
    return reported.toUInt(nullptr, 16) == expected;
}

}

bool FlashVerdict(const QString &serialText, const QString &u3, const QString &u4, const FirmwareSums &sums)
{
    if (LeadingNumber(serialText) >= 34000500)
        return SumIs(u3, sums.LowSum) && SumIs(u4, sums.HighSum);
    return SumIs(u3, sums.WordSum);
}

qint64 LeadingNumber(const QString &text)
{
    qint64 value = 0;
    int digits = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            continue;
        if (!c.isDigit() || c.unicode() > '9')
            break;
        // Longer runs than any serial number are not numbers the unit sends.
        if (++digits > 15)
            break;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}
