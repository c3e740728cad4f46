#pragma once

#include <QByteArray>
#include <QString>

// What DownLoadCommand hands its caller for the reply buffer: the bytes
// after the unit's "OK :" header, or "FAIL" followed by whatever came after
// the first four bytes of any other answer. rxCount is how many bytes the
// last read delivered; bytes beyond the buffer are never read.
namespace ReplyText {

QString FromReply(const QByteArray &rxBuffer, int rxCount);

// The result of a command that did not get through: the unit did not
// acknowledge it ("FAIL…"), or it never reached the unit ("No USB").
bool Failed(const QString &result);

// At most maxLength characters of a reply, fit for a message or a terminal:
// zero characters (the unused rest of the buffer) are left out, other control
// and non-ASCII characters (which a confused unit sends plenty of, and which
// could drive a terminal) become '?'.
QString Printable(const QString &reply, int maxLength = 40);

}
