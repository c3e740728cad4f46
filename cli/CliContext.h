#pragma once

#include "device/AttachedUnit.h"
#include "device/BackendFactory.h"
#include "device/DebugLog.h"
#include "device/Prompt.h"

#include <QJsonObject>
#include <QStringList>
#include <QTextStream>
#include <memory>

class AuditLog;
class UnitSession;
class UsbBackend;

// Answers the program's questions on the command line: messages go to
// standard error, questions are answered yes only when --yes was given.
class CliPrompt : public Prompt
{
public:
    bool assumeYes = false;
    QStringList messages;
    void Message(const QString &text) override;
    bool OkCancel(const QString &text) override;
    bool YesNo(const QString &text) override;
};

// What every command of vimbrola-cli shares: the options before the
// command, the program folder, the USB layer and the session with the unit.
class CliContext
{
public:
    CliContext();
    ~CliContext();

    // Takes the global options out of args. False with *error on bad ones.
    bool ParseGlobal(QStringList &args, QString *error);
    // Finds (and creates) the program folder; nothing else.
    bool FindFolder(QString *error);
    // Finds the program folder and creates the USB layer; no unit is opened.
    bool Prepare(QString *error);
    // Prepares, chooses the unit (--unit, or the only one attached), opens
    // and probes it, as the window's load does; a second call does nothing.
    // Commands that need no unit never call it. On false, failureCode() is
    // the exit code.
    bool Connect(QString *error);
    int failureCode() const { return m_failureCode; }

    // What one attached unit says about itself, asked while no one else
    // works with it: opened alone, asked for its serial number and firmware
    // version, and released at once.
    struct UnitReading
    {
        AttachedUnit unit;
        QString serial;
        bool serialNotSet = false;
        QString firmware;
    };
    // Without firmware, only the serial number is asked.
    UnitReading ReadUnit(const AttachedUnit &unit, bool firmware = true);
    // The --unit choice: a bus place ("1-2") or a serial number; empty: none.
    const QString &unitOption() const { return m_unitOption; }
    // The arguments without the global options, read without settings or
    // folder (for "COMMAND --help"); empty on a malformed option.
    static QStringList WithoutGlobal(QStringList args);
    bool Connected() const { return m_session != nullptr; }

    // True when a unit runs its firmware; otherwise tells why on standard
    // error (no unit, with what the USB layer knows; or a boot loader) and
    // in *why.
    bool NeedUnit(QString *why = nullptr);
    // The same, and with json the reason is also the command's JSON document.
    bool NeedUnitFor(bool json);
    // Why no unit could be reached: what the window's status line says,
    // and the USB layer's own words when it has any.
    QString NoUnitReason() const;

    // A file named on the command line: a bare name is one of the program
    // folder's files, anything with a "/" is used where it is.
    QString FilePath(const QString &given) const;

    // Removes flag from args; true when it was there.
    static bool TakeFlag(QStringList &args, const char *flag);
    // One JSON document on standard output.
    void PrintJson(const QJsonObject &document);

    QTextStream &out() { return m_out; }
    QTextStream &err() { return m_err; }
    UnitSession &session() { return *m_session; }
    CliPrompt &prompt() { return m_prompt; }
    DebugLog &debug() { return m_debug; }
    const QString &folder() const { return m_folder; }
    UsbBackend *backend() { return m_backend.get(); }
    const BackendChoice &choice() const { return m_choice; }
    // "audit.log" of the program folder; the session records into it. A
    // command without a unit gets it too, once the program folder is found.
    AuditLog &audit();

private:
    // The bus place of the unit to work with; false with *error (and the
    // exit code in m_failureCode) when none can be chosen.
    bool ChooseUnit(QString *place, QString *error);
    static QString UnitLines(const QList<AttachedUnit> &units);

    QTextStream m_out;
    QTextStream m_err;
    CliPrompt m_prompt;
    DebugLog m_debug;
    BackendChoice m_choice;
    QString m_folderOption;
    QString m_folder;
    QString m_unitOption;
    int m_failureCode = 1;
    // --reply-timeout: how long a command waits for its reply; 0 keeps the
    // program's own limit.
    int m_replyTimeoutMs = 0;
    std::unique_ptr<UsbBackend> m_backend;
    std::unique_ptr<UnitSession> m_session;
    std::unique_ptr<AuditLog> m_audit;
};

// One command of vimbrola-cli: runs with the arguments after its name and
// returns the exit code (0 done, 1 the unit or a file failed, 2 bad
// arguments).
struct CliCommand
{
    const char *name;
    const char *usage;
    int (*run)(CliContext &context, QStringList args);
    // False for a command that connects only when it needs the unit (or
    // never): the program opens no unit for it. A command that connects
    // works with one unit: with several attached, --unit must say which.
    bool connects = true;
    // More lines for "COMMAND --help" (options, --json fields).
    const char *help = nullptr;
};

// Every command; each subsystem adds its own.
const QList<CliCommand> &CliCommands();
