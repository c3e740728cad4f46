/*
 * Reads a version from fixed positions after a file name's first underscore, builds boot loader
 * names by swapping a three-character prefix, and screens bare file names.
 */
#include "firmware/FirmwareNames.h"

namespace {

// Characters from 1-based position pos; nothing past either end.
QString Mid(const QString &s, int pos, int length)
{
    if (pos < 1 || pos > s.size())
        return QString();
    return s.mid(pos - 1, length);
}

}

QString FirmwareVersionText(const QString &name)
{
    const int underscore = name.indexOf(QLatin1Char('_'));
    // For QV3_2_20.bin, p is 4 and q is 5. Position 6 is "_", so major is "02". q steps to 7, and
    // position 8 is not ".", so minor is "20" from positions 7 and 8, giving "0220". With no "_",
    // every Mid lies past the end and gives "".
    const int p = underscore < 0 ? name.size() + 1 : underscore + 1;
    int q = p + 1;
    QString major;
    if (Mid(name, q + 1, 1) == QLatin1String("_")) {
        major = QLatin1Char('0') + Mid(name, q, 1);
        q += 1;
    } else {
        major = Mid(name, q, 2);
        q += 2;
    }
    q += 1;
    QString minor;
    if (Mid(name, q + 1, 1) == QLatin1String("."))
        minor = QLatin1Char('0') + Mid(name, q, 1);
    else
        minor = Mid(name, q, 2);
    return major + minor;
}

QString BootFileName(const QString &name)
{
    // Keeps everything from the fourth character on.
    return QStringLiteral("QV3Boot") + name.mid(3);
}

bool IsPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0))
            return false;
    return true;
}
