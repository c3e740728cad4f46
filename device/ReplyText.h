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

// A reply as the operator sees it, in boxes, on terminals and in reports:
// printable ASCII stays as it is, a backslash becomes "\\" and every other
// byte (zeros of an empty reply buffer, control bytes, which could drive a
// terminal, bytes above 0x7E) becomes "\xHH". The same bytes always give
// the same text, and no byte is hidden.
QString Visible(const QString &reply);

// The visible form cut to at most maxLength characters, fit for a message;
// an escape is never cut in half.
QString Printable(const QString &reply, int maxLength = 40);

}
