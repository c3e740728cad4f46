#include "firmware/CardProtocol.h"

#include <QRegularExpression>

namespace CardProtocol {

quint16 FileChecksum(const QByteArray &file)
{
    quint32 sum = 0;
    for (const char c : file)
        sum += static_cast<uint8_t>(c);
    return static_cast<quint16>(sum & 0xFFFF);
}

QString VersionText(const QString &fileName)
{
    // Positions follow the first "QV3_"; a name without it reads as if it
    // stood just before the name, the odd text the unit has always been sent.
    const int start = fileName.indexOf(QLatin1String("QV3_"));
    return QLatin1Char('0') + fileName.mid(start + 4, 1) + fileName.mid(start + 6, 2);
}

QString FirmwareStartCommand(int length, quint16 checksum, const QString &version)
{
    return QStringLiteral("C:5301%1%2%3")
        .arg(length, 6, 10, QLatin1Char('0'))
        .arg(static_cast<int>(checksum), 6, 10, QLatin1Char('0'))
        .arg(version);
}

QString BootLoaderStartCommand(int length, quint16 checksum)
{
    return QStringLiteral("C:5302%1%2")
        .arg(length, 6, 10, QLatin1Char('0'))
        .arg(static_cast<int>(checksum), 6, 10, QLatin1Char('0'));
}

QString DataBlock(const QByteArray &file, int offset)
{
    QString digits;
    digits.reserve(2 * BlockSize);
    int sum = 0;
    for (int i = offset; i < offset + BlockSize; ++i) {
        const int byte = i < file.size() ? static_cast<uint8_t>(file.at(i)) : 0;
        sum += byte;
        digits += NumToHex(byte);
    }
    return QStringLiteral("C:531") + NumToHex(sum & 0xFF) + digits;
}

bool CopyPassed(const QString &verdict)
{
    return verdict.startsWith(QLatin1Char('4'));
}

CardValues ParseCardValues(const QString &reply)
{
    // Two sums of four hexadecimal digits and a version of four digits;
    // anything else ("No USB" after a removal, a refusal) is no card value.
    static const QRegularExpression layout(QStringLiteral("^[0-9A-Fa-f]{8}"));
    static const QRegularExpression version(QStringLiteral("^[0-9]{4}$"));
    if (reply.size() < 12 || !layout.match(reply).hasMatch() || !version.match(reply.right(4)).hasMatch())
        return {};
    return {reply.left(4), reply.mid(4, 4), reply.right(4)};
}

}

QString NumToHex(int value)
{
    static const char digits[] = "0123456789ABCDEF";
    const int byte = value & 0xFF;
    return QString(QLatin1Char(digits[byte >> 4])) + QLatin1Char(digits[byte & 0x0F]);
}
