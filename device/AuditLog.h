#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class Prompt;

// The unit as the operator saw it when something was done with it: its
// serial number and clock as the Information tab showed them.
struct AuditStamp
{
    QString serial;
    QString unitClock;
};

// "audit.log" in the program folder: one line per thing done with a unit's
// pictures or settings, so that pictures can stand as evidence. The file is
// only ever appended to. Lines are tab-separated:
//   workstation time (ISO 8601 with offset), event, user, serial number,
//   unit clock, file name, SHA-256, detail
// Tabs, line breaks and backslashes inside a value are escaped, so that a
// text from the unit can never start a line of its own.
class AuditLog
{
public:
    static constexpr const char *FileName = "audit.log";

    static constexpr const char *Downloaded = "picture downloaded";
    static constexpr const char *Copied = "picture copied";
    static constexpr const char *CopyMismatch = "copy mismatch";
    static constexpr const char *Printed = "picture printed";
    static constexpr const char *Erased = "unit pictures erased";
    static constexpr const char *ConfigWritten = "configuration written to unit";
    static constexpr const char *FirmwareLoaded = "firmware loaded";

    // A log that cannot be written is told through prompt, once until it
    // can be written again; the operation it records goes on regardless.
    explicit AuditLog(const QString &programFolder, Prompt *prompt = nullptr);

    // The unit as shown now; events that bring no stamp of their own take it.
    std::function<AuditStamp()> UnitShown;
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

    bool Record(const QString &event, const QString &file = QString(), const QString &sha256 = QString(),
                const QString &detail = QString());
    bool Record(const AuditStamp &unit, const QString &event, const QString &file = QString(),
                const QString &sha256 = QString(), const QString &detail = QString());

    QString Path() const { return m_path; }
    // Why the last line could not be written; empty after a success.
    QString LastError() const { return m_lastError; }

    static QString Escape(const QString &value);
    static QString TimeText(const QDateTime &when);
    static QString UserName();
    // Of a file's bytes, lower-case hexadecimal; empty when it cannot be read.
    static QString FileSha256(const QString &path);

private:
    QString m_path;
    Prompt *m_prompt;
    QString m_lastError;
    bool m_failing = false;
};
