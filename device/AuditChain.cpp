#include "device/AuditChain.h"

#include <QCryptographicHash>

namespace {

bool IsHex64(const QByteArray &text)
{
    if (text.size() != 64)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

}

QByteArray AuditChain::LineHash(const QByteArray &line)
{
    return QCryptographicHash::hash(line, QCryptographicHash::Sha256).toHex();
}

bool AuditChain::IsChained(const QByteArray &line)
{
    return line.count('\t') == 8 && IsHex64(ChainField(line));
}

QByteArray AuditChain::ChainField(const QByteArray &line)
{
    return line.mid(line.lastIndexOf('\t') + 1);
}

QList<QByteArray> AuditChain::Lines(const QByteArray &log)
{
    QList<QByteArray> lines = log.split('\n');
    // The line end of the last line leaves an empty piece behind it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

AuditHead AuditChain::HeadOf(const QByteArray &log)
{
    const QList<QByteArray> lines = Lines(log);
    AuditHead head;
    head.lines = lines.size();
    if (!lines.isEmpty())
        head.lastSha256 = LineHash(lines.last());
    return head;
}

AuditChain::Result AuditChain::Check(const QByteArray &log, const std::optional<AuditHead> &head)
{
    Result result;
    const QList<QByteArray> lines = Lines(log);
    result.lines = lines.size();
    result.head = HeadOf(log);
    auto fail = [&result](qint64 line, const QString &problem) {
        result.ok = false;
        result.line = line;
        result.problem = problem;
        return result;
    };

    QByteArray previous = StartValue;
    for (qint64 i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qint64 number = i + 1;
        if (IsChained(line)) {
            if (!result.firstChained)
                result.firstChained = number;
            if (ChainField(line) != previous) {
                return fail(number, number == 1
                                        ? QStringLiteral("line 1 does not chain from the start value: lines before it were removed, or it was changed")
                                        : QStringLiteral("line %1 does not chain from line %2: one of them was changed, or lines were removed or inserted between them")
                                              .arg(number)
                                              .arg(number - 1));
            }
        } else if (result.firstChained) {
            return fail(number, QStringLiteral("line %1 carries no chain field although the chain began at line %2: it was changed or inserted")
                                    .arg(number)
                                    .arg(result.firstChained));
        }
        previous = LineHash(line);
    }

    if (!head) {
        if (result.firstChained)
            return fail(0, QStringLiteral("the head file %1 is missing: lines cut off the end cannot be told")
                               .arg(QLatin1String(AuditHead::FileName)));
        return result;
    }
    if (head->lines > result.lines)
        return fail(result.lines + 1, QStringLiteral("the log ends after line %1, its head says %2 lines: lines were removed from the end")
                                          .arg(result.lines)
                                          .arg(head->lines));
    if (head->lines < result.lines)
        return fail(head->lines + 1, QStringLiteral("the log has %1 lines, its head says %2: line %3 and those after it were added without the head")
                                         .arg(result.lines)
                                         .arg(head->lines)
                                         .arg(head->lines + 1));
    if (head->lastSha256 != result.head.lastSha256)
        return fail(result.lines, QStringLiteral("line %1, the last, is not the one the head records: it was changed")
                                      .arg(result.lines));
    return result;
}
