#pragma once

#include <QByteArray>
#include <QString>

// The texts of a copy onto a QV3's memory card: a start command, one
// command per 32-byte block as hexadecimal text, and "C:532" to end.
namespace CardProtocol {

constexpr int BlockSize = 32;
// The unit's copy buffer: a file on the card holds at most this many bytes.
constexpr int MaxFileLength = 64000;

// The sum of all bytes modulo 65536.
quint16 FileChecksum(const QByteArray &file);

// "0", the major digit and the two minor digits of a name such as
// QV3_2_20.bin ("0220"). It expects one major and two minor digits; other
// names give other texts, as the unit has always been told.
QString VersionText(const QString &fileName);

// "C:5301" + length (6) + checksum (6) + version text.
QString FirmwareStartCommand(int length, quint16 checksum, const QString &version);
// "C:5302" + length (6) + checksum (6).
QString BootLoaderStartCommand(int length, quint16 checksum);

// "C:531", the block's byte sum modulo 256, then its 32 bytes, all as
// hexadecimal pairs. Bytes past the end of the file are sent as zero.
QString DataBlock(const QByteArray &file, int offset);

inline int BlockCount(int length) { return (length + BlockSize - 1) / BlockSize; }

// The unit's verdict on "C:532": a copy that reached the card whole
// answers with a text beginning "4".
bool CopyPassed(const QString &verdict);

// The card's contents as "C:46" reports them: the boot loader's checksum,
// the firmware's checksum, and the firmware version in the last four. A
// reply not of that form gives empty values.
struct CardValues
{
    QString bootSum;
    QString firmwareSum;
    QString version;
};
CardValues ParseCardValues(const QString &reply);

}

// A byte as two upper-case hexadecimal digits, high digit first.
QString NumToHex(int value);
