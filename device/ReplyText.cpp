/*
 * Builds result text from the unit's raw reply buffer and renders replies with every non-printable
 * byte escaped.
 */
#include "device/ReplyText.h"

#include <QtGlobal>

QString ReplyText::FromReply(const QByteArray &rxBuffer, int rxCount)
{
    const bool ok = rxBuffer.size() >= 4 && rxBuffer.startsWith("OK :");
    // Any buffer not starting with "OK :", including one shorter than four bytes, gives text that
    // begins with "FAIL".
    QString result = ok ? QString() : QStringLiteral("FAIL");
    // Only the first min(rxCount, buffer size) bytes count. With "OK :0220" plus two more bytes
    // and rxCount 10, the six bytes from index 4 to 9 are kept.
    const int end = qMin(rxCount, static_cast<int>(rxBuffer.size()));
    if (end > 4)
        result += QString::fromLatin1(rxBuffer.constData() + 4, end - 4);
    return result;
}

bool ReplyText::Failed(const QString &result)
{
    return result.startsWith(QLatin1String("FAIL")) || result.startsWith(QLatin1String("No USB"));
}

namespace {

QString VisibleChar(QChar c)
{
    const ushort u = c.unicode();
    if (u == '\\')
        return QStringLiteral("\\\\");
    if (u >= 0x20 && u <= 0x7E)
        return QString(c);
    // Replies are Latin-1: one byte per character.
    if (u <= 0xFF)
        return QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    // FromReply only gives characters up to 0xFF, but any wider character still shows, as four hex
    // digits.
    return QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
}

}

QString ReplyText::Visible(const QString &reply)
{
    QString text;
    text.reserve(reply.size());
    for (const QChar c : reply)
        text += VisibleChar(c);
    return text;
}

QString ReplyText::Printable(const QString &reply, int maxLength)
{
    QString text;
    for (const QChar c : reply) {
        const QString shown = VisibleChar(c);
        // A whole escape that would pass maxLength ends the text there. With maxLength 5, "ab"
        // followed by byte 0x01 gives "ab", since the four-character escape would make six.
        if (text.size() + shown.size() > maxLength)
            break;
        text += shown;
    }
    return text;
}
