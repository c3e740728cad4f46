#include "device/AuditLog.h"

#include "device/Prompt.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

#include <pwd.h>
#include <unistd.h>

AuditLog::AuditLog(const QString &programFolder, Prompt *prompt)
    : m_path(programFolder + QLatin1Char('/') + QLatin1String(FileName))
    , m_prompt(prompt)
{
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
    const QByteArray line = escaped.join(QLatin1Char('\t')).toUtf8() + '\n';

    // Append only: what is in the file already is never opened for writing.
    QFile log(m_path);
    bool written = log.open(QIODevice::Append | QIODevice::Unbuffered);
    const qint64 before = written ? log.size() : 0;
    written = written && log.write(line) == line.size();
    m_lastError = written ? QString() : log.errorString();
    // A line cut short by a full disk would run into the next one.
    if (!written && log.isOpen())
        log.resize(before);
    log.close();
    if (written) {
        m_failing = false;
        return true;
    }
    if (!m_failing && m_prompt)
        m_prompt->Message(QStringLiteral("The audit log %1 cannot be written (%2). \"%3\" was done but is not "
                                         "in the log; further failures are not shown until it can be written again.")
                              .arg(m_path, m_lastError, event));
    m_failing = true;
    return false;
}
