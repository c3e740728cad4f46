/*
 * Appends tab-separated lines to the audit log, each chained to the one before it by ending in
 * that line's SHA-256, and keeps the log's head in three places: beside the log, in a witness file
 * in the user's settings folder, and in the optional copy folder. Record builds and escapes the
 * fields, then hands them to Append. Append takes the file lock, finds the last line, and either
 * trusts the log or checks it whole. It then writes an optional break line and the new line,
 * followed by the head and its copies. m_knownSize and m_knownHead carry the log's state from one
 * append to the next. CheckNow and CopyTo read the log under the same lock and compare it with the
 * heads.
 */
#include "device/AuditLog.h"

#include "device/AuditChain.h"
#include "device/CommandResult.h"
#include "device/CommitWhole.h"
#include "device/FileLock.h"
#include "device/Prompt.h"
#include "device/ReplyText.h"
#include "resources/StringTable.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

// The log's last line, without its line end; *cutShort when the file does
// not end in one. False when the file cannot be read.
bool LastLine(QFile &log, QByteArray *line, bool *cutShort)
{
    // Reads windows of 4096, 16384, 65536… bytes from the end until a line break before the last
    // line turns up or the window reaches the start. For example, a 10000-byte log whose last line
    // is 5000 bytes long needs the second window, which starts at 0.
    const qint64 size = log.size();
    *line = QByteArray();
    *cutShort = false;
    for (qint64 window = 4096; size > 0; window *= 4) {
        const qint64 from = qMax<qint64>(0, size - window);
        if (!log.seek(from))
            return false;
        const QByteArray tail = log.read(size - from);
        if (tail.size() != size - from)
            return false;
        *cutShort = !tail.endsWith('\n');
        // The final line end is dropped so that lastIndexOf finds the break before the last line,
        // not the one after it.
        const QByteArray body = *cutShort ? tail : tail.chopped(1);
        const qsizetype at = body.lastIndexOf('\n');
        if (at >= 0 || from == 0) {
            *line = body.mid(at + 1);
            return true;
        }
    }
    // Reached only for an empty file, because a non-empty one always returns inside the loop.
    return true;
}

}

namespace {

// Turns a host name into file-name characters: every character other than a letter, digit, '-' or
// '.' becomes '_', so "my host" gives "my_host".
QString PictureSafe(QString text)
{
    for (QChar &c : text)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('.'))
            c = QLatin1Char('_');
    return text.isEmpty() ? QStringLiteral("workstation") : text;
}

// Names the program folder in the file names of its heads kept apart.
QString FolderKey(const QString &programFolder)
{
    // The first 16 hexadecimal characters of the hash of the cleaned absolute path, so "dir/./x"
    // and its absolute spelling give the same key.
    const QString absolute = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    return QString::fromLatin1(AuditChain::LineHash(absolute.toUtf8()).left(16));
}

}

AuditLog::AuditLog(const QString &programFolder, Prompt *prompt)
    : m_path(programFolder + QLatin1Char('/') + QLatin1String(FileName))
    , m_prompt(prompt)
{
    // The witness is keyed by the program folder, so several program folders on one account keep
    // separate heads.
    m_witness = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Vimbrola1/audit-heads/") + FolderKey(programFolder) + QStringLiteral(".head");
    // HeadCopyFolder is public, so this stored value can be replaced after construction.
    HeadCopyFolder = QSettings(QStringLiteral("Vimbrola1"), QStringLiteral("Vimbrola1"))
                         .value(QLatin1String(HeadCopySetting))
                         .toString();
}

// An empty result means no copy folder is set; WriteHeadCopies then writes only the witness.
QString AuditLog::HeadCopyPath() const
{
    if (HeadCopyFolder.isEmpty())
        return QString();
    // One folder may keep the heads of several workstations.
    return HeadCopyFolder + QLatin1Char('/') + PictureSafe(QSysInfo::machineHostName()) + QLatin1Char('-')
        + FolderKey(QFileInfo(m_path).path()) + QLatin1Char('.') + QLatin1String(AuditHead::FileName);
}

QString AuditLog::Confirmation(const CommandResult &result)
{
    switch (result.status) {
    case CommandResult::Status::Done: return QStringLiteral("confirmed by the unit");
    case CommandResult::Status::Refused:
        return QStringLiteral("refused by the unit (%1)").arg(ReplyText::Printable(result.Shown()));
    case CommandResult::Status::TimedOut: return QStringLiteral("not confirmed: no answer in time");
    case CommandResult::Status::UnitLeft: return QStringLiteral("not confirmed: the unit left");
    case CommandResult::Status::NoUnit: return QStringLiteral("not sent: no unit");
    case CommandResult::Status::Cancelled: return QStringLiteral("not sent: cancelled");
    case CommandResult::Status::Nonsense:
        return QStringLiteral("not confirmed: the unit answered nonsense (%1)").arg(ReplyText::Printable(result.text));
    }
    // Reached only for a status value outside the enumeration.
    return QString();
}

QString AuditLog::Escape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    // Each character is handled on its own, and backslashes are doubled. A literal backslash-n in
    // a value therefore becomes three characters and never reads as an escaped line break. No
    // value can hold a tab or line end, so every line keeps its field count.
    for (const QChar c : value) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        // Other control characters and the Unicode line and paragraph
        // separators, which some viewers also break lines at.
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString AuditLog::TimeText(const QDateTime &when)
{
    // Always with the offset, also where the workstation runs on UTC.
    const QDateTime fixed = when.toOffsetFromUtc(when.offsetFromUtc());
    QString text = fixed.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const int offset = fixed.offsetFromUtc();
    // Example: an offset of -18000 s gives 300 minutes, written as "-05:00"; an offset of +5400 s
    // gives "+01:30".
    const int minutes = qAbs(offset) / 60;
    text += QStringLiteral("%1%2:%3")
                .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return text;
}

QString AuditLog::UserName()
{
    // This is the effective user from the password database; the USER variable is tried only when
    // that has no name, and "uid N" after that.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QStringLiteral("uid %1").arg(geteuid()) : user;
}

QString AuditLog::FileSha256(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The file is streamed into the hash, and both an open failure and a read failure give the
    // empty string.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool AuditLog::Record(const QString &event, const QString &file, const QString &sha256, const QString &detail)
{
    // Without a UnitShown callback, the serial and unit clock fields are written empty.
    return Record(UnitShown ? UnitShown() : AuditStamp(), event, file, sha256, detail);
}

bool AuditLog::Record(const AuditStamp &unit, const QString &event, const QString &file, const QString &sha256,
                      const QString &detail)
{
    // The order of these fields is the column order of every log line, before the chain field that
    // Append adds.
    const QStringList fields = {TimeText(Clock()), event, UserName(), unit.serial, unit.unitClock,
                                file, sha256, detail};
    QStringList escaped;
    for (const QString &field : fields)
        escaped << Escape(field);
    AuditHead head;
    if (Append(escaped.join(QLatin1Char('\t')).toUtf8(), &head)) {
        m_failing = false;
        if (HeadChanged)
            HeadChanged(head);
        return true;
    }
    // m_failing limits the prompt to one per run of failures; the next success resets it.
    if (!m_failing && m_prompt)
        m_prompt->Message(Txt(966)
                              .arg(m_path, m_lastError, event));
    m_failing = true;
    return false;
}

QString AuditLog::HeadPath() const
{
    return QFileInfo(m_path).path() + QLatin1Char('/') + QLatin1String(AuditHead::FileName);
}

QList<AuditChain::Problem> AuditLog::FreshProblems(const QByteArray &log, const std::optional<AuditHead> &beside) const
{
    // Problems against the head beside the log come first; the witness is compared only when it
    // can be read.
    AuditChain::Result result = AuditChain::Check(log, beside);
    if (const std::optional<AuditHead> kept = AuditHead::ReadFile(m_witness))
        AuditChain::CompareKept(result, log, *kept, m_witness);
    return result.Fresh();
}

void AuditLog::WriteHeadCopies(const AuditHead &head)
{
    QString error;
    // The copy in the settings folder is this program's own: failing to
    // write it is told by the next check, which finds it behind.
    head.WriteFile(m_witness, &error);
    // m_headCopyError is cleared on every call, so it only ever describes the latest copy-folder
    // write.
    m_headCopyError.clear();
    if (!HeadCopyPath().isEmpty() && !head.WriteFile(HeadCopyPath(), &error))
        m_headCopyError = error;
}

bool AuditLog::Append(const QByteArray &fields, AuditHead *head)
{
    // Held until the line and the head are both written: another program
    // appending now waits, and chains from this line.
    const FileLock lock(m_path, FileLock::Target::File);
    // Without the lock, nothing is read or written and the line is not recorded.
    if (!lock.locked()) {
        m_lastError = lock.error();
        return false;
    }
    QFile log(m_path);
    // Append mode sends every write to the end even after the seeks that read the log.
    if (!log.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
        m_lastError = log.errorString();
        return false;
    }
    const qint64 before = log.size();
    bool cutShort = false;
    QByteArray last;
    if (!LastLine(log, &last, &cutShort)) {
        m_lastError = log.errorString();
        return false;
    }
    // For an empty log, lastSha stays empty, matching a head whose lastSha256 is empty.
    const QByteArray lastSha = before > 0 ? AuditChain::LineHash(last) : QByteArray();
    const std::optional<AuditHead> beside = AuditHead::ReadIn(QFileInfo(m_path).path());

    // The log is checked whole unless it is just as this object left it:
    // same size, same head beside it and kept apart. A log that does not
    // hold is never mended: what was found goes into a line of its own.
    qint64 count = 0;
    QList<AuditChain::Problem> fresh;
    // m_knownSize starts at -1, and it is reset to -1 when the head could not be written. In
    // either case the next append reads and checks the whole log.
    const bool asLeft = m_knownSize == before && beside && *beside == m_knownHead
        && AuditHead::ReadFile(m_witness) == std::optional<AuditHead>(m_knownHead) && beside->lastSha256 == lastSha;
    if (asLeft) {
        count = beside->lines;
    } else {
        log.seek(0);
        const QByteArray all = log.readAll();
        // A short read is treated as a failure rather than checking a partial log.
        if (all.size() != before) {
            m_lastError = log.errorString();
            return false;
        }
        count = AuditChain::Lines(all).size();
        fresh = FreshProblems(all, beside);
    }

    QByteArray text;
    // A line cut short (a crash while it was written) is ended first, so
    // that it stays a line of its own and is chained over.
    if (cutShort)
        text += '\n';
    // The first line of an empty log chains from AuditChain::StartValue. Each later line ends in
    // the hash of the full text of the line before it, chain field included.
    QByteArray previous = before > 0 ? lastSha : QByteArray(AuditChain::StartValue);
    QByteArray lastWritten;
    auto add = [&](const QByteArray &lineFields) {
        // Because add updates previous, a break line and the new line chain in the order they are
        // added, and count grows by one for each.
        lastWritten = lineFields + '\t' + previous;
        previous = AuditChain::LineHash(lastWritten);
        text += lastWritten + '\n';
        ++count;
    };
    m_lastBreak.clear();
    if (!fresh.isEmpty()) {
        QStringList found;
        for (const AuditChain::Problem &p : fresh)
            found << (p.line > 0 ? QStringLiteral("line %1: %2").arg(p.line).arg(p.text) : p.text);
        m_lastBreak = QStringLiteral("found %1 lines; head beside the log: %2; first problem %3%4")
                          .arg(count)
                          .arg(beside ? beside->Describe() : QStringLiteral("missing"), found.first(),
                               found.size() > 1 ? QStringLiteral(" (%1 problems in all: %2)")
                                                      .arg(found.size())
                                                      .arg(found.mid(1).join(QStringLiteral("; ")))
                                                : QString());
        // The break line uses the same column layout as Record, with empty serial, clock and hash
        // fields and the log's own file name.
        const QStringList breakFields = {TimeText(Clock()), QString::fromLatin1(AuditChain::BreakEvent), UserName(),
                                         QString(), QString(), QString::fromLatin1(FileName), QString(), m_lastBreak};
        QStringList escaped;
        for (const QString &field : breakFields)
            escaped << Escape(field);
        add(escaped.join(QLatin1Char('\t')).toUtf8());
    }
    add(fields);

    // The break line and the new line go out in a single write, so other appenders waiting on the
    // lock see both or neither.
    bool written = log.write(text) == text.size();
    m_lastError = written ? QString() : log.errorString();
    // A line cut short by a full disk would run into the next one.
    if (!written) {
        // Cutting back to the size before the write removes any part-written text, so the next
        // append does not chain from a fragment.
        log.resize(before);
        return false;
    }
    const qint64 after = log.size();
    log.close();

    // The count includes any line-end repair, the break line and the new line; the head hash is
    // that of the new line as written.
    head->lines = count;
    head->lastSha256 = AuditChain::LineHash(lastWritten);
    m_knownSize = after;
    m_knownHead = *head;
    if (!m_lastBreak.isEmpty() && m_prompt)
        m_prompt->Message(Txt(967)
                              .arg(m_path, m_lastBreak));
    QSaveFile headFile(HeadPath());
    const QByteArray headText = head->Text();
    // QSaveFile with CommitWhole replaces the head file whole or not at all.
    if (!headFile.open(QIODevice::WriteOnly) || headFile.write(headText) != headText.size() || !CommitWhole(headFile)) {
        // The line stands; the head lags behind it, which verify --audit tells.
        m_lastError = QStringLiteral("%1: %2").arg(HeadPath(), headFile.errorString());
        // Forgetting the known size makes the next append check the log whole, since the head
        // beside it now lags.
        m_knownSize = -1;
    }
    // The copies are written even when the head beside the log failed, so the witness still
    // follows the log.
    WriteHeadCopies(*head);
    return true;
}

AuditChain::Result AuditLog::CheckNow(const std::optional<AuditHead> &kept, const QString &keptWhere) const
{
    // The lock's result is not checked, so the check goes ahead even if the lock is not taken.
    const FileLock lock(m_path, FileLock::Target::File);
    QFile log(m_path);
    const bool there = log.open(QIODevice::ReadOnly);
    const QByteArray bytes = there ? log.readAll() : QByteArray();
    AuditChain::Result result = AuditChain::Check(bytes, AuditHead::ReadIn(QFileInfo(m_path).path()));
    if (!there && QFile::exists(m_path))
        result.problems.prepend({0, QStringLiteral("%1 cannot be read: %2").arg(m_path, log.errorString())});
    if (const std::optional<AuditHead> witness = AuditHead::ReadFile(m_witness))
        AuditChain::CompareKept(result, bytes, *witness, m_witness);
    if (kept)
        AuditChain::CompareKept(result, bytes, *kept, keptWhere);
    // When the comparisons added problems but the result still reads ok, the first problem is
    // lifted into ok, line and problem.
    if (!result.problems.isEmpty() && result.ok) {
        result.ok = false;
        result.line = result.problems.first().line;
        result.problem = result.problems.first().text;
    }
    return result;
}

bool AuditLog::CopyTo(const QString &folder, AuditHead *head, QString *error, AuditChain::Result *check) const
{
    const FileLock lock(m_path, FileLock::Target::File);
    if (!lock.locked()) {
        *error = QStringLiteral("%1: %2").arg(m_path, lock.error());
        return false;
    }
    QFile log(m_path);
    // A log that is gone is handed over as gone: no file, and a check that
    // says what the heads expected of it.
    const bool gone = !log.exists();
    if (!gone && !log.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(m_path, log.errorString());
        return false;
    }
    const QByteArray bytes = gone ? QByteArray() : log.readAll();
    const std::optional<AuditHead> kept = AuditHead::ReadIn(QFileInfo(m_path).path());
    if (check) {
        *check = AuditChain::Check(bytes, kept);
        if (const std::optional<AuditHead> witness = AuditHead::ReadFile(m_witness))
            AuditChain::CompareKept(*check, bytes, *witness, m_witness);
    }
    // The head as kept beside the log; without one, the log's own end is
    // told, but no head is made up for the copy.
    *head = kept ? *kept : AuditChain::HeadOf(bytes);
    QList<std::pair<QLatin1String, QByteArray>> files;
    if (!gone)
        files.append({QLatin1String(FileName), bytes});
    if (kept)
        files.append({QLatin1String(AuditHead::FileName), kept->Text()});
    for (const auto &[name, data] : files) {
        // Each file is committed whole. If the second one fails, the first stays in folder.
        QSaveFile out(folder + QLatin1Char('/') + name);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !CommitWhole(out)) {
            *error = QStringLiteral("%1: %2").arg(out.fileName(), out.errorString());
            return false;
        }
    }
    return true;
}
