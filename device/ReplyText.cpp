#include "device/ReplyText.h"

#include <QtGlobal>

QString ReplyText::FromReply(const QByteArray &rxBuffer, int rxCount)
{
    const bool ok = rxBuffer.size() >= 4 && rxBuffer.startsWith("OK :");
    QString result = ok ? QString() : QStringLiteral("FAIL");
    const int end = qMin(rxCount, static_cast<int>(rxBuffer.size()));
    if (end > 4)
        result += QString::fromLatin1(rxBuffer.constData() + 4, end - 4);
    return result;
}

bool ReplyText::Failed(const QString &result)
{
    return result.startsWith(QLatin1String("FAIL")) || result.startsWith(QLatin1String("No USB"));
}

QString ReplyText::Printable(const QString &reply, int maxLength)
{
    QString text;
    for (const QChar c : reply) {
        if (text.size() >= maxLength)
            break;
        // Zeros are the empty rest of the reply buffer, not characters.
        if (c.isNull())
            continue;
        text += (c.unicode() < 0x20 || c.unicode() > 0x7E) ? QLatin1Char('?') : c;
    }
    return text;
}
