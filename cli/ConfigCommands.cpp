/*
 * Implements the config, clock-sync and erase commands on top of a ConfigCore, which each command
 * builds around the connected session, the prompt and the program folder. Every command first
 * checks its own arguments and returns 2 on a bad line. It then asks the context for a unit
 * running its firmware (NeedUnit or NeedUnitFor) and returns 1 without one. Only then does it call
 * the core's exchange, files, editor or housekeeping part and print the outcome. ConfigCliCommands
 * is the table that registers the three commands, each declared to need the firmware.
 */
#include "cli/CliContext.h"

#include "config/ConfigCore.h"
#include "device/UnitSession.h"
#include "device/ReplyText.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

namespace {

// One "Label:value" line per field of the record; Qt::endl after the last one also flushes the
// stream.
void PrintRecord(CliContext &c, const UnitConfig &cfg)
{
    c.out() << "Config:" << cfg.Config << '\n'
            << "Taxi Number:" << cfg.TaxiNumber << '\n'
            << "User String:" << cfg.UserString << '\n'
            << "BaudRate:" << cfg.BaudRate << Qt::endl;
}

// The same four fields for the --json document, each passed through ReplyText::Visible so the JSON
// carries the shown form of the text.
QJsonObject RecordJson(const UnitConfig &cfg)
{
    return {{QStringLiteral("config"), ReplyText::Visible(cfg.Config)},
            {QStringLiteral("taxiNumber"), ReplyText::Visible(cfg.TaxiNumber)},
            {QStringLiteral("userString"), ReplyText::Visible(cfg.UserString)},
            {QStringLiteral("baudRate"), ReplyText::Visible(cfg.BaudRate)}};
}

int Config(CliContext &c, QStringList args)
{
    // --json is taken out first, so the size checks count only the action and its file. For
    // example, "show" alone passes and "show x" has size 2 and returns 2. "to-file a" passes, and
    // "to-file --json a" returns 2 because --json is allowed only with show.
    const bool json = CliContext::TakeFlag(args, "--json");
    const QString action = args.value(0);
    const bool withFile = action == QLatin1String("to-file") || action == QLatin1String("from-file");
    const bool show = action == QLatin1String("show") && args.size() == 1;
    if (!(show || (withFile && args.size() == 2)) || (json && !show))
        return 2;
    // With --json, NeedUnitFor also prints the reason as the failure document, so nothing more is
    // printed here on false.
    if (!c.NeedUnitFor(json))
        return 1;
    ConfigCore core(c.session(), c.prompt(), c.folder());
    // Reading first gives the firmware version, which decides the layout.
    // The file commands work on the editor's copy, as the window's do: the
    // read is shown in it.
    bool read = false;
    // show needs only ReadUnitConfig's own result. The file actions go through ReadAndShow so the
    // read lands in the editor's copy, and its outcome is then taken from LastReadOk.
    if (show) {
        read = core.exchange().ReadUnitConfig();
    } else {
        core.ReadAndShow();
        read = core.exchange().LastReadOk;
    }
    // A whole configuration from a file may be written although the unit's
    // own values could not be read; it needs nothing of them.
    const bool fromFile = action == QLatin1String("from-file");
    // Only from-file goes on after a read that did not succeed, and only when LastReadFailed says
    // the read was tried and failed. Every other unsuccessful read ends the command with exit 1.
    if (!read && fromFile && core.exchange().LastReadFailed)
        c.err() << "vimbrola-cli: the unit's configuration could not be read (" << core.exchange().Problem
                << "); the file is written whole" << Qt::endl;
    else if (!read) {
        const QString why = QStringLiteral("the unit's configuration could not be read (%1)").arg(core.exchange().Problem);
        c.err() << "vimbrola-cli: " << why << Qt::endl;
        // This failure is written by the command itself, so with --json it prints its own {"ok":
        // false, "error"} document.
        if (json)
            c.PrintJson({{QStringLiteral("ok"), false}, {QStringLiteral("error"), why}});
        return 1;
    }
    if (action == QLatin1String("show")) {
        if (json) {
            QJsonObject doc = RecordJson(core.records().UnitCfg);
            doc.insert(QStringLiteral("ok"), true);
            doc.insert(QStringLiteral("firmware"), ReplyText::Visible(core.records().SoftVer()));
            c.PrintJson(doc);
        } else {
            PrintRecord(c, core.records().UnitCfg);
        }
        return 0;
    }
    // The second argument is resolved by FilePath; a path that names a folder is refused through
    // Fail before anything is written or read.
    const QString path = c.FilePath(args.at(1));
    if (QFileInfo(path).isDir())
        return c.Fail(Txt(733).arg(path));
    if (action == QLatin1String("to-file")) {
        // An empty name means no file was written. The command then exits 1 and prints nothing of
        // its own here.
        const QString written = core.files().CmdWriteToFile(path);
        if (written.isEmpty())
            return 1;
        // Configuration files end in .ZK4: a name without it is written
        // with it added, and said so.
        if (QFileInfo(written).absoluteFilePath() != QFileInfo(path).absoluteFilePath())
            c.err() << "vimbrola-cli: written as " << QDir::toNativeSeparators(written) << Qt::endl;
        // Standard output gets only the path actually written, in the platform's separators,
        // whether or not the extension was added.
        c.out() << QDir::toNativeSeparators(written) << Qt::endl;
        return 0;
    }
    // The file is read into the editor's copy and that copy is written to the unit. Either step
    // failing exits 1, and after success the record now held is printed.
    if (!core.files().ReadConfigFile(path) || !core.editor().WriteScreenToUnit())
        return 1;
    PrintRecord(c, core.records().UnitCfg);
    return 0;
}

int ClockSync(CliContext &c, QStringList args)
{
    if (args.size() > 1)
        return 2;
    // With no argument the workstation's current time is used. An argument Qt::ISODate cannot
    // parse exits 2 before any unit is asked for.
    QDateTime when = QDateTime::currentDateTime();
    if (!args.isEmpty()) {
        when = QDateTime::fromString(args.first(), Qt::ISODate);
        if (!when.isValid())
            return 2;
    }
    if (!c.NeedUnit())
        return 1;
    ConfigCore core(c.session(), c.prompt(), c.folder());
    const UnitHousekeeping::Outcome set = core.housekeeping().CmdRTCUpdateClick(when);
    // The clock command is printed whether or not the unit confirmed it; only the exit code and
    // standard error tell the two apart.
    c.out() << UnitHousekeeping::ClockCommand(when) << Qt::endl;
    if (!set.confirmed) {
        c.err() << "vimbrola-cli: the unit did not take the time: " << ReplyText::Printable(set.reply.Shown()) << Qt::endl;
        return 1;
    }
    return 0;
}

int Erase(CliContext &c, QStringList args)
{
    if (!args.isEmpty())
        return 2;
    if (!c.NeedUnit())
        return 1;
    ConfigCore core(c.session(), c.prompt(), c.folder());
    // The button's own question: --yes answers it.
    const UnitHousekeeping::Outcome erased = core.housekeeping().CmdFormatClick();
    // sent false means the erase never went out, for example when the question was answered no.
    // That prints "Not erased" and exits 1, while a sent erase exits 1 only when it was not
    // confirmed.
    if (!erased.sent) {
        c.out() << "Not erased" << Qt::endl;
        return 1;
    }
    c.out() << (erased.confirmed ? "Pass" : "Fail") << Qt::endl;
    return erased.confirmed ? 0 : 1;
}

}

const QList<CliCommand> &ConfigCliCommands()
{
    // Built once, on the first call, and returned by reference afterwards.
    static const QList<CliCommand> commands = {
        CliCommand{"config", "config show [--json] | to-file FILE | from-file FILE\n"
                   "                        print the unit's configuration, store it in a .ZK4 file, or write a file to the unit",
         Config, true,
         "  FILE: a bare name is a file of the program folder, a name with a / is used where it is.\n"
         "  --json (show)  {\"ok\", \"config\", \"taxiNumber\", \"userString\", \"baudRate\", \"firmware\", \"error\"}\n"}
            .Flag("json")
            .Args(1, 2)
            .Needs(CliUnit::Firmware),
        CliCommand{"clock-sync", "clock-sync [YYYY-MM-DDThh:mm:ss]  set the unit's clock to the workstation's time (or the one given)",
                   ClockSync}
            .Args(0, 1)
            .Needs(CliUnit::Firmware),
        CliCommand{"erase", "erase                 erase all pictures in the unit (asks; --yes answers yes)", Erase}.Needs(
            CliUnit::Firmware),
    };
    return commands;
}
