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
class QCommandLineParser;
class UnitSession;
class UsbBackend;

enum class CliUnit;

// Answers the program's questions on the command line: messages go to
// standard error, questions are answered yes only when --yes was given.
class CliPrompt : public Prompt
{
public:
    bool assumeYes = false;
    QStringList messages;
    // Where messages and questions are written (the context's standard error).
    QTextStream *to = nullptr;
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

    // Takes the global options out of args: those of the USB layer and the
    // program folder wherever they are, the others (--unit, --yes,
    // --reply-timeout, --json) before the command. Leaves the command's name
    // and what follows it. False with *error on bad or unknown ones.
    bool ParseGlobal(QStringList &args, QString *error);
    // The global options a command's own arguments may carry too.
    static void AddGlobalOptions(QCommandLineParser &parser);
    bool ApplyGlobal(const QCommandLineParser &parser, QString *error);
    // What was wrong with a command line the parser refused, naming the
    // option; command: the command it was given to, or empty.
    static QString ParserError(const QCommandLineParser &parser, const QString &command);
    // --json came before the command's name.
    bool jsonBeforeCommand() const { return m_jsonBeforeCommand; }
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
    // The same for what a command needs (see CliUnit).
    bool NeedMode(CliUnit what, QString *why = nullptr);
    // The same, and with json the reason is also the command's JSON document.
    bool NeedUnitFor(bool json);
    // "the unit waits in its boot loader (caption)", and for a ZK4500s how
    // to give it its boot code.
    QString BootLoaderReason() const;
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
    // --json was asked for: every failure ends with one {"ok": false,
    // "error"} document, also one found before the command started.
    bool jsonWanted() const { return m_jsonWanted; }
    void setJsonWanted(bool wanted) { m_jsonWanted = wanted; }
    // How many documents were printed so far.
    int documents() const { return m_documents; }
    // A failure: "vimbrola-cli: error" on standard error and, with --json,
    // the failure document. Returns code.
    int Fail(const QString &error, int code = 1);
    // The error of a failure that printed no document of its own: the one
    // noted (NoteError, Fail, a refused mode), else everything written to
    // standard error, without the program's name before each message.
    QString ErrorText() const;
    // The error a failure document is to give, when it is not the last
    // thing written to standard error.
    void NoteError(const QString &error) { m_lastError = error; }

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
    // Why a line could not be written to the audit log in this run, or,
    // with --head-copy, why the copy of its head could not be kept; empty
    // when every line was written (or none was due).
    QString AuditError() const;
    // --head-copy DIR: the folder that keeps a copy of the audit log's head
    // after every line this run writes; empty: the setting decides.
    const QString &headCopy() const { return m_headCopy; }
    // Why the --head-copy folder cannot keep the head (it does not exist,
    // is no folder, cannot be written); empty when it can, or none was given.
    QString HeadCopyProblem() const;

private:
    // The bus place of the unit to work with; false with *error (and the
    // exit code in m_failureCode) when none can be chosen.
    bool ChooseUnit(QString *place, QString *error);
    static QString UnitLines(const QList<AttachedUnit> &units);

    QTextStream m_out;
    std::unique_ptr<QIODevice> m_errDevice;
    QTextStream m_err;
    bool m_jsonWanted = false;
    bool m_jsonBeforeCommand = false;
    int m_documents = 0;
    QString m_lastError;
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
    QString m_headCopy;
    std::unique_ptr<UsbBackend> m_backend;
    std::unique_ptr<UnitSession> m_session;
    std::unique_ptr<AuditLog> m_audit;
};

// What a command needs of the unit before it starts (only for a command
// that connects). Any: the command looks at the mode itself. Commands: a
// unit that answers text commands (its firmware, or a QV3 boot loader).
// Firmware: a unit running its firmware. A command that needs more than is
// there does not start: the reason goes to standard error and exit is 1.
enum class CliUnit { Any, Commands, Firmware };

// An option of one command: "--NAME", or "--NAME VALUE" when value names
// what it takes.
struct CliOption
{
    const char *name;
    const char *value = nullptr;
};

// One command of vimbrola-cli: runs with the arguments after its name and
// returns the exit code (0 done, 1 the unit or a file failed, 2 bad
// arguments).
//
// A command is registered in one place, its subsystem's table, with all it
// takes, for example:
//   CliCommand{"info", "info [--json]  ...", Info}.Flag("json").Needs(CliUnit::Commands)
//   CliCommand{"export", "export ...", Export, false}.Option("out", "DIR").Args(1, -1)
// The command line is read before the command runs: options may come in any
// order, before or after the other arguments; an option the command does not
// declare, a missing value or too few or too many arguments exit 2 naming
// them. run() then gets the arguments, then each option given ("--NAME" or
// "--NAME" VALUE), so CliContext::TakeFlag and a scan for "--NAME" find them.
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
    QList<CliOption> options = {};
    // How many arguments besides the options; maxArgs -1: any number.
    int minArgs = 0;
    int maxArgs = 0;
    CliUnit unit = CliUnit::Any;

    CliCommand &Flag(const char *option)
    {
        options.append(CliOption{option, nullptr});
        return *this;
    }
    CliCommand &Option(const char *option, const char *value)
    {
        options.append(CliOption{option, value});
        return *this;
    }
    CliCommand &Args(int min, int max)
    {
        minArgs = min;
        maxArgs = max;
        return *this;
    }
    CliCommand &Needs(CliUnit what)
    {
        unit = what;
        return *this;
    }
    CliCommand &Help(const char *text)
    {
        help = text;
        return *this;
    }
    bool HasOption(const QString &option) const
    {
        for (const CliOption &o : options)
            if (option == QLatin1String(o.name))
                return true;
        return false;
    }
};

// Reads the command line (the arguments after the program's name), runs the
// command and returns the exit code.
int RunCommandLine(CliContext &context, const QStringList &args);

// Every command; each subsystem adds its own.
const QList<CliCommand> &CliCommands();
