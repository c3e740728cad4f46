#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The audit log's head: how many lines it has and the SHA-256 of its last
// line. Cutting lines off the end of the log leaves its chain whole, so the
// head is kept outside the log, in "audit.log.head" beside it, and is
// carried by every evidence export: a log shorter than its head was cut.
// The file holds one line: the line count, a blank, the hash in hexadecimal.
struct AuditHead
{
    static constexpr const char *FileName = "audit.log.head";

    qint64 lines = 0;
    QByteArray lastSha256;  // lower-case hexadecimal; empty for an empty log

    QByteArray Text() const;
    static std::optional<AuditHead> Parse(const QByteArray &text);
    // "123 lines, last line SHA-256 0123…"; shortened for a label.
    QString Describe(bool shortHash = false) const;

    // Of the log in folder; none when there is no head file or it cannot be read.
    static std::optional<AuditHead> ReadIn(const QString &folder);
    // Of the head file at path (a copy kept apart); none when it cannot be read.
    static std::optional<AuditHead> ReadFile(const QString &path);
    // Writes the head whole to path, creating its folder. False with *error.
    bool WriteFile(const QString &path, QString *error) const;

    bool operator==(const AuditHead &other) const
    {
        return lines == other.lines && lastSha256 == other.lastSha256;
    }
};
