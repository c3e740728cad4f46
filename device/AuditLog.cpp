#include "device/AuditLog.h"

#include "device/AuditChain.h"
#include "device/CommandResult.h"
#include "device/CommitWhole.h"
#include "device/FileLock.h"
#include "device/Prompt.h"
#include "device/ReplyText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <pwd.h>
#include <unistd.h>

namespace {

// The log's last line, without its line end; *cutShort when the file does
// not end in one. False when the file cannot be read.
bool LastLine(QFile &log, QByteArray *line, bool *cutShort)
{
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
        const QByteArray body = *cutShort ? tail : tail.chopped(1);
        const qsizetype at = body.lastIndexOf('\n');
        if (at >= 0 || from == 0) {
            *line = body.mid(at + 1);
            return true;
        }
    }
    return true;
}

}

AuditLog::AuditLog(const QString &programFolder, Prompt *prompt)
    : m_path(programFolder + QLatin1Char('/') + QLatin1String(FileName))
    , m_prompt(prompt)
{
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
    return QString();
}

QString AuditLog::Escape(const QString &value)
{
    QString out;
    out.reserve(value.size());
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
    const int minutes = qAbs(offset) / 60;
    text += QStringLiteral("%1%2:%3")
                .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return text;
}

QString AuditLog::UserName()
{
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QStringLiteral("uid %1").arg(geteuid()) : user;
}

QString AuditLog::FileSha256(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool AuditLog::Record(const QString &event, const QString &file, const QString &sha256, const QString &detail)
{
    return Record(UnitShown ? UnitShown() : AuditStamp(), event, file, sha256, detail);
}

bool AuditLog::Record(const AuditStamp &unit, const QString &event, const QString &file, const QString &sha256,
                      const QString &detail)
{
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
    if (!m_failing && m_prompt)
        m_prompt->Message(QStringLiteral("The audit log %1 cannot be written (%2). \"%3\" was done but is not "
                                         "in the log; further failures are not shown until it can be written again.")
                              .arg(m_path, m_lastError, event));
    m_failing = true;
    return false;
}

QString AuditLog::HeadPath() const
{
    return QFileInfo(m_path).path() + QLatin1Char('/') + QLatin1String(AuditHead::FileName);
}

bool AuditLog::Append(const QByteArray &fields, AuditHead *head)
{
    // Held until the line and the head are both written: another program
    // appending now waits, and chains from this line.
    const FileLock lock(m_path, FileLock::Target::File);
    if (!lock.locked()) {
        m_lastError = lock.error();
        return false;
    }
    QFile log(m_path);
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

    // The head counts the lines; it is trusted when it ends where the log
    // does, else the log is counted (a log from before the head existed).
    qint64 count = 0;
    const std::optional<AuditHead> kept = AuditHead::ReadIn(QFileInfo(m_path).path());
    const QByteArray lastSha = before > 0 ? AuditChain::LineHash(last) : QByteArray();
    if (kept && kept->lastSha256 == lastSha && (before > 0) == (kept->lines > 0)) {
        count = kept->lines;
    } else {
        log.seek(0);
        count = AuditChain::Lines(log.readAll()).size();
    }

    // A line cut short (a crash while it was written) is ended first, so
    // that it stays a line of its own and is chained over.
    const QByteArray line = (cutShort ? QByteArray("\n") : QByteArray()) + fields + '\t'
        + (before > 0 ? lastSha : QByteArray(AuditChain::StartValue)) + '\n';
    bool written = log.write(line) == line.size();
    m_lastError = written ? QString() : log.errorString();
    // A line cut short by a full disk would run into the next one.
    if (!written) {
        log.resize(before);
        return false;
    }
    log.close();

    head->lines = count + 1;
    head->lastSha256 = AuditChain::LineHash(line.mid(cutShort ? 1 : 0).chopped(1));
    QSaveFile headFile(HeadPath());
    const QByteArray text = head->Text();
    if (!headFile.open(QIODevice::WriteOnly) || headFile.write(text) != text.size() || !CommitWhole(headFile)) {
        // The line stands; the head lags behind it, which verify --audit tells.
        m_lastError = QStringLiteral("%1: %2").arg(HeadPath(), headFile.errorString());
        return true;
    }
    return true;
}

bool AuditLog::CopyTo(const QString &folder, AuditHead *head, QString *error) const
{
    const FileLock lock(m_path, FileLock::Target::File);
    if (!lock.locked()) {
        *error = QStringLiteral("%1: %2").arg(m_path, lock.error());
        return false;
    }
    QFile log(m_path);
    if (!log.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(m_path, log.errorString());
        return false;
    }
    const QByteArray bytes = log.readAll();
    const std::optional<AuditHead> kept = AuditHead::ReadIn(QFileInfo(m_path).path());
    // The head as kept beside the log; without one, the log's own end.
    *head = kept ? *kept : AuditChain::HeadOf(bytes);
    for (const auto &[name, data] : {std::pair{QLatin1String(FileName), bytes},
                                     std::pair{QLatin1String(AuditHead::FileName), head->Text()}}) {
        QSaveFile out(folder + QLatin1Char('/') + name);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !CommitWhole(out)) {
            *error = QStringLiteral("%1: %2").arg(out.fileName(), out.errorString());
            return false;
        }
    }
    return true;
}
