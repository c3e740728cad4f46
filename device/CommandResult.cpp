#include "device/CommandResult.h"

#include "device/ReplyForm.h"
#include "resources/StringTable.h"

#include <QtGlobal>

int CommandResult::refusalCode() const
{
    if (status != Status::Refused)
        return -1;
    // "FAIL :60": the refusal's text is " :60".
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char(':')))
        return -1;
    bool ok = false;
    const int code = t.mid(1).trimmed().toInt(&ok);
    return ok ? code : -1;
}

QString CommandResult::Shown() const
{
    switch (status) {
    case Status::Done:
        return text;
    case Status::Refused:
    case Status::TimedOut:
    case Status::UnitLeft:
        return QStringLiteral("FAIL") + text;
    case Status::Nonsense:
        // Quoted: the text never ends in the characters a reader of the
        // last positions would take for a checksum or register value.
        return QStringLiteral("FAIL %1 \"%2\"").arg(Txt(450), text.left(40));
    case Status::NoUnit:
    case Status::Cancelled:
        break;
    }
    // A command that was held back for a reason of its own says so.
    return text.isEmpty() ? QStringLiteral("No USB") : text;
}

CommandResult CommandResult::FromReply(const QByteArray &buffer, int count)
{
    CommandResult r;
    const int end = qBound(0, count, static_cast<int>(buffer.size()));
    r.reply = buffer.left(end);
    // Only the bytes of this reply count: a short reply never borrows the
    // acknowledgement of an older one still in the buffer.
    r.status = end >= 4 && buffer.startsWith("OK :") ? Status::Done : Status::Refused;
    if (end > 4)
        r.text = QString::fromLatin1(buffer.constData() + 4, end - 4);
    return r;
}

CommandResult CommandResult::FromReply(const QString &command, const QByteArray &buffer, int count)
{
    CommandResult r = FromReply(buffer, count);
    if (r.status == Status::Done && !ReplyForm::Fits(command, r.text))
        r.status = Status::Nonsense;
    return r;
}

CommandResult CommandResult::NotSent(Status why)
{
    CommandResult r;
    r.status = why;
    return r;
}

const char *CommandResult::StatusName(Status status)
{
    switch (status) {
    case Status::Done: return "done";
    case Status::Refused: return "refused";
    case Status::NoUnit: return "no unit";
    case Status::TimedOut: return "timed out";
    case Status::UnitLeft: return "unit left";
    case Status::Cancelled: return "cancelled";
    case Status::Nonsense: return "answered nonsense";
    }
    return "?";
}
