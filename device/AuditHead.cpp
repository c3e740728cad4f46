/*
 * Writes a log head, its line count and the hash of its last line, as one text line "<lines>
 * <hash>\n", and reads it back. Parse checks the form, WriteFile replaces the file through
 * QSaveFile and CommitWhole, and ReadIn looks for FileName in a folder.
 */
#include "device/AuditHead.h"

#include "device/CommitWhole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>

QByteArray AuditHead::Text() const
{
    // For 12 lines this gives "12 " plus 64 hex digits and '\n'. An empty head gives "0 \n",
    // trailing space included, which Parse accepts because the hash group is optional.
    return QByteArray::number(lines) + ' ' + lastSha256 + '\n';
}

std::optional<AuditHead> AuditHead::Parse(const QByteArray &text)
{
    // The pattern allows up to 15 digits, one space, an optional hash and an optional line end. A
    // count of zero with a hash, or a nonzero count without one, is then rejected.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,15}) ([0-9a-f]{64})?\\n?$"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(text));
    if (!m.hasMatch())
        return std::nullopt;
    AuditHead head;
    head.lines = m.captured(1).toLongLong();
    head.lastSha256 = m.captured(2).toLatin1();
    if ((head.lines == 0) != head.lastSha256.isEmpty())
        return std::nullopt;
    return head;
}

QString AuditHead::Describe(bool shortHash) const
{
    // A short hash keeps the first 16 hex digits and adds an ellipsis.
    const QString sha = QString::fromLatin1(shortHash ? lastSha256.left(16) : lastSha256);
    return lines == 0 ? QStringLiteral("0 lines")
                      : QStringLiteral("%1 lines, last line SHA-256 %2%3")
                            .arg(lines)
                            .arg(sha, shortHash ? QStringLiteral("…") : QString());
}

std::optional<AuditHead> AuditHead::ReadIn(const QString &folder)
{
    return ReadFile(folder + QLatin1Char('/') + QLatin1String(FileName));
}

bool AuditHead::WriteFile(const QString &path, QString *error) const
{
    // On failure the message gives the path and the file's error string, and the old file stays in
    // place.
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    const QByteArray text = Text();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !CommitWhole(file)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

std::optional<AuditHead> AuditHead::ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A valid head is at most 15 + 1 + 64 + 1 = 81 bytes, so any longer file fails the anchored
    // pattern.
    return Parse(file.read(200));
}
