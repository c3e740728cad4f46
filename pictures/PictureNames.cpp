/*
 * Builds the folder and file name a fetched picture is saved under, and normalises a request's
 * file number. Characters are replaced one for one, never removed, so each fixed-width field stays
 * at its position for the code that reads names back.
 */
#include "pictures/PictureNames.h"

namespace {

// Cuts the text to width, then pads it with spaces to exactly width: "AB" at width 4 gives "AB  ",
// and "ABCDEF" gives "ABCD".
QString Fixed(const QString &text, int width)
{
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

// Refuses C0 control characters, DEL and the C1 range, plus path separators, the drive colon,
// wildcards, quotes, angle brackets and the pipe.
bool Refused(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
        return true;
    return QStringLiteral("/\\:*?\"<>|").contains(c);
}

}

QString PictureNames::SafeNameText(const QString &text)
{
    QString safe = text;
    // The check looks at the character before, which may already be "_", so a run of dots
    // alternates: "a..b" becomes "a._b" and "..." becomes "._.".
    for (int i = 0; i < safe.size(); ++i) {
        // A dot right after a dot: no ".." ever reaches the file system.
        if (Refused(safe.at(i)) || (i > 0 && safe.at(i) == QLatin1Char('.') && safe.at(i - 1) == QLatin1Char('.')))
            safe[i] = QLatin1Char('_');
    }
    return safe;
}

QString PictureNames::PictureFolder(const QString &programFolder, const QString &serialNumber)
{
    return programFolder + QStringLiteral("/SNo") + SafeNameText(serialNumber);
}

QString PictureNames::PictureFileName(const QString &serialNumber, const QString &request, const QString &taxiNumber,
                                      const QString &userString)
{
    // Fixed pads or cuts the taxi number and user text to 20 characters each, so the fields after
    // them land at known positions.
    const QString name = serialNumber + QLatin1Char(' ') + request + QLatin1Char(' ') + Fixed(taxiNumber, 20)
        + QLatin1Char(' ') + Fixed(userString, 20) + QStringLiteral("CH");
    QString safe = SafeNameText(name);
    // A name beginning with a dot would be hidden from the Disk tab's list.
    if (safe.startsWith(QLatin1Char('.')))
        safe[0] = QLatin1Char('_');
    return safe + QStringLiteral(".jpg");
}

QString PictureNames::N8(const QString &request)
{
    const QString first = request.left(8);
    // Eight characters that are all ASCII digits count as a number. isDigit alone would also
    // accept digits from other scripts.
    bool number = first.size() == 8;
    for (const QChar c : first)
        number = number && c.isDigit() && c.unicode() < 0x80;
    if (!number) {
        // A number with blanks or fewer digits is still written as eight.
        bool digitsOnly = !first.trimmed().isEmpty();
        for (const QChar c : first.trimmed())
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digitsOnly)
            return first;
        // Blanks around the digits are trimmed and zeros are added in front: " 123    " gives
        // "00000123". "12 34" keeps its inner blank, fails the check above and is returned
        // unchanged.
        return QStringLiteral("%1").arg(first.trimmed().toLongLong(), 8, 10, QLatin1Char('0'));
    }
    return first;
}
