#pragma once

#include "device/AuditChain.h"
#include "device/AuditHead.h"

#include <QDateTime>
#include <QString>
#include <functional>

class Prompt;
struct CommandResult;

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
//   unit clock, file name, SHA-256, detail, SHA-256 of the line before
// Tabs, line breaks and backslashes inside a value are escaped, so that a
// text from the unit can never start a line of its own. The last field
// chains each line to the one before it (AuditChain), and the log's head
// (AuditHead) is kept beside it; both are written under an exclusive lock,
// so that programs appending at the same time keep one chain.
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
    static constexpr const char *ClockSynchronised = "unit clock synchronised";
    static constexpr const char *FirmwareToCard = "firmware copied to card";
    static constexpr const char *BootLoaderToCard = "boot loader copied to card";
    static constexpr const char *ProgrammedFromCard = "unit programmed from card";
    static constexpr const char *SerialProgrammed = "serial number programmed";
    static constexpr const char *UsbStoreSwitched = "USB store switched";
    static constexpr const char *EvidenceExported = "evidence exported";
    static constexpr const char *KeptAside = "changed picture kept aside";
    static constexpr const char *EngineeringCommand = "engineering command";
    static constexpr const char *RegistersWritten = "video registers written";

    // A log that cannot be written is told through prompt, once until it
    // can be written again; the operation it records goes on regardless.
    // A log found broken is told through prompt too, when the line that
    // records the break is written.
    explicit AuditLog(const QString &programFolder, Prompt *prompt = nullptr);

    // The settings key of a folder (a second drive, a network share) that
    // keeps a copy of every head as well.
    static constexpr const char *HeadCopySetting = "Audit/HeadCopyFolder";
    // Where the head is kept apart from the log: in the user's own settings
    // folder, so that a log deleted together with the head beside it still
    // shows; and, when set, in HeadCopyFolder. Both are written after every
    // line; the first is compared with the log before every line.
    QString WitnessPath() const { return m_witness; }
    QString HeadCopyFolder;
    QString HeadCopyPath() const;
    // Why the copy in HeadCopyFolder could not be written; empty when it was.
    QString HeadCopyError() const { return m_headCopyError; }

    // The unit as shown now; events that bring no stamp of their own take it.
    std::function<AuditStamp()> UnitShown;
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

    bool Record(const QString &event, const QString &file = QString(), const QString &sha256 = QString(),
                const QString &detail = QString());
    bool Record(const AuditStamp &unit, const QString &event, const QString &file = QString(),
                const QString &sha256 = QString(), const QString &detail = QString());

    QString Path() const { return m_path; }
    QString HeadPath() const;
    // Called after each line written, with the log's new head.
    std::function<void(const AuditHead &)> HeadChanged;
    // Copies the log and its head as they stand, under the lock, so that
    // the copy is one state of both. False with *error.
    // The log that is copied is checked too: *check (when given) says
    // whether the copy holds.
    bool CopyTo(const QString &folder, AuditHead *head, QString *error, AuditChain::Result *check = nullptr) const;
    // Why the last line could not be written; empty after a success.
    QString LastError() const { return m_lastError; }
    // What the last write found broken in the log and recorded; empty when
    // it found the log whole.
    QString LastBreak() const { return m_lastBreak; }

    // The log, its head and the head kept apart (and kept, when given,
    // read from a file named by the operator) checked as they stand now.
    AuditChain::Result CheckNow(const std::optional<AuditHead> &kept = std::nullopt,
                                const QString &keptWhere = QString()) const;

    // How the unit took a change, from its answer to the command that made
    // it: "confirmed by the unit", "refused by the unit (FAIL :24)", "not
    // confirmed: no answer in time", ...
    static QString Confirmation(const CommandResult &result);

    static QString Escape(const QString &value);
    static QString TimeText(const QDateTime &when);
    static QString UserName();
    // Of a file's bytes, lower-case hexadecimal; empty when it cannot be read.
    static QString FileSha256(const QString &path);

private:
    bool Append(const QByteArray &fields, AuditHead *head);
    // The check of the log before a line is added: what no break line
    // records yet. Empty when all holds.
    QList<AuditChain::Problem> FreshProblems(const QByteArray &log, const std::optional<AuditHead> &beside) const;
    void WriteHeadCopies(const AuditHead &head);

    QString m_path;
    QString m_witness;
    QString m_headCopyError;
    QString m_lastBreak;
    // The log as this object last left it: while it stays so, nothing else
    // has written and it need not be read whole again.
    qint64 m_knownSize = -1;
    AuditHead m_knownHead;
    Prompt *m_prompt;
    QString m_lastError;
    bool m_failing = false;
};
