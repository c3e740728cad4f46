/*
 * Checks the hash chain of an audit log and reads what the log records about downloads. Lines
 * splits the log, and Check walks those lines. For each chained line it compares the last field
 * with the hash of the line before, collecting problems through Add, and then compares the log's
 * end with the head file through CompareKept. ReadFolder finds a folder's log with LogFor, reads
 * it, and fills in its downloads, its own head and the check result. Result::Fresh and Describe
 * turn the collected problems into what the operator reads.
 */
#include "device/AuditChain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool IsHex64(const QByteArray &text)
{
    // Only lower-case digits count, the form LineHash writes, so an upper-case chain field makes
    // the line unchained.
    if (text.size() != 64)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

void Add(AuditChain::Result &result, qint64 line, const QString &text)
{
    result.problems.append({line, text});
    // Every problem is appended, but only the first one sets line and problem, so the summary
    // names the earliest problem in the order Check adds them.
    if (result.ok) {
        result.ok = false;
        result.line = line;
        result.problem = text;
    }
}

// The escapes AuditLog::Escape writes, undone.
QString Unescape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        if (next == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (next == QLatin1Char('u') && i + 4 < value.size()) {
            bool ok = false;
            const ushort u = value.mid(i + 1, 4).toUShort(&ok, 16);
            out += ok ? QChar(u) : QChar(QLatin1Char('?'));
            i += 4;
        } else
            out += next;
    }
    return out;
}

}

QByteArray AuditChain::LineHash(const QByteArray &line)
{
    return QCryptographicHash::hash(line, QCryptographicHash::Sha256).toHex();
}

bool AuditChain::IsChained(const QByteArray &line)
{
    // An eight-field line of the older format fails the tab count and counts as unchained.
    return line.count('\t') == 8 && IsHex64(ChainField(line));
}

QByteArray AuditChain::ChainField(const QByteArray &line)
{
    // A line with no tab gives -1 + 1 = 0, so the whole line is returned.
    return line.mid(line.lastIndexOf('\t') + 1);
}

QList<QByteArray> AuditChain::Lines(const QByteArray &log)
{
    // "a\nb\n" splits into "a", "b", "" and the empty piece is dropped; "a\nb" keeps "b" as a
    // cut-short last line.
    QList<QByteArray> lines = log.split('\n');
    // The line end of the last line leaves an empty piece behind it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString AuditChain::Field(const QByteArray &line, int i)
{
    const QList<QByteArray> fields = line.split('\t');
    return i < fields.size() ? Unescape(QString::fromUtf8(fields.at(i))) : QString();
}

bool AuditChain::IsBreakRecord(const QByteArray &line)
{
    // Field 1, the event, is compared as raw bytes, without unescaping.
    return IsChained(line) && line.split('\t').value(1) == BreakEvent;
}

AuditHead AuditChain::HeadOf(const QByteArray &log)
{
    const QList<QByteArray> lines = Lines(log);
    AuditHead head;
    head.lines = lines.size();
    // An empty log gives 0 lines and no hash, the one zero-line form that AuditHead::Parse
    // accepts.
    if (!lines.isEmpty())
        head.lastSha256 = LineHash(lines.last());
    return head;
}

QList<AuditChain::Problem> AuditChain::Result::Fresh() const
{
    const qint64 last = recorded.isEmpty() ? 0 : recorded.last().line;
    QList<Problem> fresh;
    for (const Problem &p : problems)
        if (p.line == 0 || p.line >= last)
            fresh << p;
    return fresh;
}

QStringList AuditChain::Result::Describe() const
{
    QStringList out;
    QList<Problem> all = problems;
    for (const Problem &r : recorded)
        all << Problem{r.line, QStringLiteral("line %1 records a break this program found in the log before it: %2")
                                   .arg(r.line)
                                   .arg(r.text)};
    std::stable_sort(all.begin(), all.end(), [](const Problem &a, const Problem &b) { return a.line < b.line; });
    for (const Problem &p : all)
        out << (p.line > 0 ? QString::number(p.line) + QLatin1Char(':') : QString()) + QStringLiteral(" BROKEN: ") + p.text;
    return out;
}

AuditChain::Result AuditChain::Check(const QByteArray &log, const std::optional<AuditHead> &head)
{
    Result result;
    const QList<QByteArray> lines = Lines(log);
    result.lines = lines.size();
    result.head = HeadOf(log);

    // previous becomes each line's hash at the end of the loop, chained or not, so the first
    // chained line after eight-field lines must carry the hash of the last of them.
    QByteArray previous = StartValue;
    for (qint64 i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qint64 number = i + 1;
        // A line ending in '\r' gets no other check here, but its hash still becomes previous.
        if (line.endsWith('\r')) {
            Add(result, number, QStringLiteral("line %1 ends in a carriage return: the log was converted to other line "
                                               "ends (CRLF) or changed")
                                    .arg(number));
        } else if (IsChained(line)) {
            if (!result.firstChained)
                result.firstChained = number;
            if (ChainField(line) != previous) {
                Add(result, number,
                    number == 1 ? QStringLiteral("line 1 does not chain from the start value: lines before it were removed, or it was changed")
                                : QStringLiteral("line %1 does not chain from line %2: one of them was changed, or lines were removed or inserted between them")
                                      .arg(number)
                                      .arg(number - 1));
            }
            // A break record marks the result not ok without adding to problems, so Holds is false
            // for any log that contains one.
            if (IsBreakRecord(line)) {
                result.recorded.append({number, Field(line, 7)});
                if (result.ok) {
                    result.ok = false;
                    result.line = number;
                    result.problem = QStringLiteral("line %1 records a break found in the log before it: %2")
                                         .arg(number)
                                         .arg(Field(line, 7));
                }
            }
        } else if (result.firstChained) {
            Add(result, number, QStringLiteral("line %1 carries no chain field although the chain began at line %2: it was changed or inserted")
                                    .arg(number)
                                    .arg(result.firstChained));
        }
        previous = LineHash(line);
    }

    // With no head file, a log with lines gets a line-0 problem, while an empty log passes.
    if (!head) {
        if (result.lines > 0)
            Add(result, 0, QStringLiteral("the head file %1 is missing: lines cut off the end cannot be told")
                               .arg(QLatin1String(AuditHead::FileName)));
        return result;
    }
    CompareKept(result, log, *head, QString());
    return result;
}

void AuditChain::CompareKept(Result &result, const QByteArray &log, const AuditHead &kept, const QString &where)
{
    const QList<QByteArray> lines = Lines(log);
    const qint64 count = lines.size();
    const QString its = where.isEmpty() ? QStringLiteral("its head") : QStringLiteral("the head kept in %1").arg(where);
    if (kept.lines > count)
        Add(result, count + 1, QStringLiteral("the log ends after line %1, %2 says %3 lines: lines were removed from the end")
                                   .arg(count)
                                   .arg(its)
                                   .arg(kept.lines));
    else if (kept.lines > 0 && LineHash(lines.at(kept.lines - 1)) != kept.lastSha256)
        Add(result, kept.lines, kept.lines == count
                                    ? QStringLiteral("line %1, the last, is not the one %2 records: it was changed").arg(count).arg(its)
                                    : QStringLiteral("line %1 is not the one %2 records as the last: it was changed").arg(kept.lines).arg(its));
    else if (kept.lines < count)
        Add(result, kept.lines + 1, QStringLiteral("the log has %1 lines, %2 says %3: line %4 and those after it were added without the head")
                                        .arg(count)
                                        .arg(its)
                                        .arg(kept.lines)
                                        .arg(kept.lines + 1));
}

QMap<QString, QString> AuditChain::Downloads(const QByteArray &log)
{
    QMap<QString, QString> downloads;
    for (const QByteArray &line : Lines(log)) {
        // Name and hash come from fields 5 and 6, unescaped. A later line for the same name
        // overwrites an earlier one, so the map holds the last download.
        if (line.split('\t').value(1) != "picture downloaded")
            continue;
        const QString name = Field(line, 5);
        const QString sha = Field(line, 6);
        if (!name.isEmpty() && sha.size() == 64)
            downloads.insert(name, sha);
    }
    return downloads;
}

QString AuditChain::LogFor(const QString &folder)
{
    // The folder's own audit.log is tried first, then the one above it. The result is a cleaned
    // absolute path, or empty when neither is a file.
    const QString own = QDir(folder).filePath(QStringLiteral("audit.log"));
    if (QFileInfo(own).isFile())
        return QDir::cleanPath(QFileInfo(own).absoluteFilePath());
    const QString above = QDir(folder).filePath(QStringLiteral("../audit.log"));
    if (QFileInfo(above).isFile())
        return QDir::cleanPath(QFileInfo(above).absoluteFilePath());
    return QString();
}

AuditChain::FolderRecord AuditChain::ReadFolder(const QString &folder)
{
    FolderRecord record;
    record.logPath = LogFor(folder);
    if (record.logPath.isEmpty())
        return record;
    QFile file(record.logPath);
    // A log that cannot be opened leaves logFound false but keeps logPath set.
    if (!file.open(QIODevice::ReadOnly))
        return record;
    record.logFound = true;
    const QByteArray log = file.readAll();
    record.downloads = Downloads(log);
    record.head = HeadOf(log);
    // The head file is read from the folder of the log that was found, so it pairs with that log
    // even when the log is the parent folder's.
    record.check = Check(log, AuditHead::ReadIn(QFileInfo(record.logPath).path()));
    return record;
}
