/*
 * Parses vimbrola-cli's command line and runs one command from the table that CliCommands returns.
 * Dispatch answers --version and --help before any settings are read. Otherwise
 * CliContext::ParseGlobal consumes the global options before the command name, the command is
 * looked up by that name, and ParseCommand checks the options after it and rebuilds a normalized
 * argument list for the command's run function. Before the run, a --head-copy folder is probed
 * and, for commands that connect, the unit is opened and its mode checked; afterwards an audit
 * error that could not be logged turns a success into a failure. RunCommandLine wraps Dispatch so
 * that a failed --json run always ends with exactly one JSON document.
 */
#include "cli/CliContext.h"

#include "device/sim/SimTypes.h"
#include "resources/StringTable.h"

#include <QCommandLineParser>
#include <QJsonObject>

namespace {

const char *const kGlobalUsage =
    "usage: vimbrola-cli [--simulate MODEL[,MODEL...]] [--sim-latency MS] [--usb-id VVVV:PPPP[,...]] [--folder DIR]\n"
    "                    [--unit BUS-PORT|SERIAL] [--yes] [--reply-timeout MS] [--head-copy DIR] COMMAND ...\n";

const char *const kGlobalOptions =
    "global options (before or after the command):\n"
    "  --folder DIR          program folder (else $VIMBROLA_FOLDER, else ~/Vimbrola)\n"
    "  --usb-id IDS          vendor:product ids of the unit, hexadecimal, several separated by commas\n"
    "                        (else the setting Usb/Ids)\n"
    "  --unit BUS-PORT|SERIAL  the unit to work with; with several units attached a command that needs\n"
    "                        a unit must be told which one (vimbrola-cli units lists them)\n"
    "  --yes                 answer yes to the program's questions\n"
    "  --reply-timeout MS    how long a command waits for the unit's reply\n"
    "  --head-copy DIR       keep a copy of the audit log's head in DIR (a second drive, a share) after\n"
    "                        every line this run writes; a DIR that cannot keep it is an error (exit 1)\n"
    "  --json                (commands that have it) one JSON document on standard output; every failure,\n"
    "                        also one before the command starts, gives {\"ok\": false, \"error\": ...}\n"
    "  --help, --version\n"
    "exit codes: 0 done, 1 the unit or a file failed (also: a unit in its boot loader, or none, for a\n"
    "  command that needs one), 2 bad arguments (the unknown command or option is named)\n";

// Asked for with --help, the usage goes to standard output and is no failure.
int Usage(CliContext &c, const QString &problem, bool asked = false)
{
    // When help was asked for, the text goes to standard output with exit 0. A problem goes to
    // standard error with exit 2 and is recorded, so that a JSON failure document can carry it.
    QTextStream &to = asked ? c.out() : c.err();
    if (!problem.isEmpty()) {
        to << "vimbrola-cli: " << problem << '\n';
        c.NoteError(problem);
    }
    to << kGlobalUsage << "commands (COMMAND --help tells more of one):\n";
    // One usage line per command, in the table's order.
    for (const CliCommand &command : CliCommands())
        to << "  " << command.usage << '\n';
    to << kGlobalOptions
       << "file arguments: a bare name is a file of the program folder, a name with a / is used where it is\n"
       << "simulator options:\n" << SimOptions::Usage();
    to.flush();
    return asked ? 0 : 2;
}

// One command's usage: on standard output when asked for, else on standard
// error after what was wrong with its arguments.
int CommandUsage(CliContext &c, const CliCommand &command, const QString &problem)
{
    // An empty problem means that this command's help was asked for.
    const bool asked = problem.isEmpty();
    QTextStream &to = asked ? c.out() : c.err();
    if (!asked) {
        to << "vimbrola-cli: " << problem << '\n';
        c.NoteError(problem);
    }
    to << kGlobalUsage << "  " << command.usage << '\n';
    if (command.help)
        to << command.help;
    to.flush();
    return asked ? 0 : 2;
}

// Finds the first command whose name matches exactly. The pointer refers into the static table, so
// it stays valid for the whole run.
const CliCommand *Find(const QString &name)
{
    for (const CliCommand &command : CliCommands())
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

// Reads the arguments after the command's name: its own options and the
// global ones, in any order. *forRun: the arguments, then each option given.
bool ParseCommand(CliContext &c, const CliCommand &command, const QStringList &args, QStringList *forRun,
                  QString *error)
{
    const QString name = QLatin1String(command.name);
    QCommandLineParser parser;
    // The global options are registered again because they may also come after the command name.
    CliContext::AddGlobalOptions(parser);
    for (const CliOption &o : command.options) {
        if (o.value)
            parser.addOption(QCommandLineOption(QLatin1String(o.name), QString(), QLatin1String(o.value)));
        else
            parser.addOption(QCommandLineOption(QLatin1String(o.name)));
    }
    // QCommandLineParser takes the first entry as the program name, hence the one put in front.
    if (!parser.parse(QStringList{QStringLiteral("vimbrola-cli")} + args)) {
        *error = CliContext::ParserError(parser, name);
        return false;
    }
    if (!c.ApplyGlobal(parser, error))
        return false;
    // --json given before the command name is an error for a command that has no json option.
    if (c.jsonBeforeCommand() && !command.HasOption(QStringLiteral("json"))) {
        *error = Txt(726).arg(QStringLiteral("--json"), name);
        return false;
    }
    const QStringList positional = parser.positionalArguments();
    // A negative maxArgs means no limit. The error names the first argument too many,
    // positional.at(maxArgs). Example: with maxArgs 1 and the arguments "a b", the message names
    // "b".
    if (command.maxArgs >= 0 && positional.size() > command.maxArgs) {
        *error = command.maxArgs == 0 ? Txt(727).arg(name, positional.at(0))
                                      : Txt(728).arg(name).arg(command.maxArgs).arg(positional.at(command.maxArgs));
        return false;
    }
    if (positional.size() < command.minArgs) {
        *error = Txt(729).arg(name).arg(command.minArgs);
        return false;
    }
    *forRun = positional;
    // Options are appended in the table's order, not in the order given: a flag as "--name", a
    // valued option as "--name value" once per value. A run function therefore sees, for example,
    // {"f1", "--bucket", "b", "--json"}.
    for (const CliOption &o : command.options) {
        const QString option = QLatin1String(o.name);
        // A --json given before the command name counts as set for a command that has the option.
        const bool set = parser.isSet(option) || (option == QLatin1String("json") && c.jsonBeforeCommand());
        if (!set)
            continue;
        if (!o.value) {
            *forRun << QStringLiteral("--") + option;
            continue;
        }
        for (const QString &value : parser.values(option)) {
            // "--report --json" is a missing value, not a file named "--json"
            // (write ./--json for that).
            if (value.isEmpty() || value.startsWith(QLatin1String("--"))) {
                *error = Txt(730).arg(QStringLiteral("--") + option);
                return false;
            }
            *forRun << QStringLiteral("--") + option << value;
        }
    }
    // Only commands that have a json option update the JSON wish here.
    if (command.HasOption(QStringLiteral("json")))
        c.setJsonWanted(parser.isSet(QStringLiteral("json")) || c.jsonBeforeCommand());
    return true;
}

int Dispatch(CliContext &c, const QStringList &given)
{
    // Only what comes before a "--" can be an option.
    const int end = given.indexOf(QStringLiteral("--"));
    const QStringList options = end < 0 ? given : given.mid(0, end);
    // Set this early so that a failure while the global options are parsed can still end with a
    // JSON document.
    c.setJsonWanted(options.contains(QStringLiteral("--json")));
    // Both answer at once: no settings, no program folder, no unit.
    if (options.contains(QStringLiteral("--version"))) {
        // Neither --version nor --help ever answers in JSON.
        c.setJsonWanted(false);
        c.out() << "vimbrola-cli " << VIMBROLA_VERSION << Qt::endl;
        return 0;
    }
    if (options.contains(QStringLiteral("--help")) || options.contains(QStringLiteral("-h"))) {
        // When the first argument left after the global options is a command name, that command's
        // help is shown; when there is none, or it starts with '-', the general usage is shown.
        const QStringList rest = CliContext::WithoutGlobal(given);
        if (rest.isEmpty() || rest.first().startsWith(QLatin1Char('-'))) {
            c.setJsonWanted(false);
            return Usage(c, QString(), true);
        }
        const CliCommand *command = Find(rest.first());
        if (!command)
            return Usage(c, Txt(725).arg(rest.first()));
        c.setJsonWanted(false);
        return CommandUsage(c, *command, QString());
    }
    QStringList args = given;
    QString error;
    // ParseGlobal leaves the command name and everything after it in args.
    if (!c.ParseGlobal(args, &error))
        return Usage(c, error);
    if (args.isEmpty())
        return Usage(c, QStringLiteral("no command given"));
    const QString name = args.takeFirst();
    const CliCommand *command = Find(name);
    if (!command)
        return Usage(c, Txt(725).arg(name));
    QStringList forRun;
    if (!ParseCommand(c, *command, args, &forRun, &error))
        return CommandUsage(c, *command, error);
    // Nothing is done that would be logged without the head's copy.
    const QString headCopy = c.HeadCopyProblem();
    if (!headCopy.isEmpty())
        return c.Fail(headCopy, 1);
    if (command->connects) {
        if (!c.Connect(&error))
            return c.Fail(error, c.failureCode());
        // NeedMode has already printed and recorded its reason, so only the exit code is returned.
        if (command->unit != CliUnit::Any && !c.NeedMode(command->unit))
            return 1;
    }
    const int code = command->run(c, forRun);
    // What was done to a unit and could not be logged is no success.
    const QString unlogged = c.AuditError();
    // Only a success is overridden; a failing code is kept as it is.
    if (code == 0 && !unlogged.isEmpty())
        return c.Fail(Txt(732).arg(unlogged));
    if (code != 2)
        return code;
    // A run function that returns 2 gets the command's usage printed with the arguments it was
    // given. CommandUsage returns 2 here because the problem text is not empty.
    return CommandUsage(c, *command, Txt(731).arg(name, args.isEmpty() ? QStringLiteral("(none)") : args.join(QLatin1Char(' '))));
}

}

int RunCommandLine(CliContext &c, const QStringList &args)
{
    const int code = Dispatch(c, args);
    c.out().flush();
    c.err().flush();
    // A failure with --json ends with one document, whatever failed.
    if (code != 0 && c.jsonWanted() && c.documents() == 0) {
        const QString error = c.ErrorText();
        c.PrintJson({{QStringLiteral("ok"), false},
                     {QStringLiteral("error"), error.isEmpty() ? QStringLiteral("failed (exit %1)").arg(code) : error}});
    }
    return code;
}
