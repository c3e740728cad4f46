#pragma once

#include <QByteArray>
#include <QString>

// A QV3 hands a picture out in command replies: "C:54" and the file number
// answer with the size as six hexadecimal digits, then every "C:54#" answers
// with the next block, whose data starts at byte 9 of the reply buffer.
namespace PictureBlocks {

constexpr int BlockSize = 512;
constexpr int DataAt = 9;

// The size the first answer starts with, or -1 when it starts otherwise.
qint64 SizeFromAnswer(const QString &answer);

// The n data bytes of one block reply, appended to *data; false when the
// reply failed or the buffer did not receive all n of them.
bool TakeBlock(const QString &reply, const QByteArray &rxBuffer, int rxCount, int n, QByteArray *data);

}
