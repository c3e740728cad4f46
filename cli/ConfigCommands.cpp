#include "cli/CliContext.h"

#include "config/ConfigCore.h"
#include "device/UnitSession.h"
#include "device/ReplyText.h"

#include <QDir>

namespace {

void PrintRecord(CliContext &c, const UnitConfig &cfg)
{
    c.out() << "Config:" << cfg.Config << '\n'
            << "Taxi Number:" << cfg.TaxiNumber << '\n'
            << "User String:" << cfg.UserString << '\n'
            << "BaudRate:" << cfg.BaudRate << Qt::endl;
}

bool NeedUnit(CliContext &c)
{
    if (c.session().connected())
        return true;
    c.err() << "vimbrola-cli: no unit connected" << Qt::endl;
    return false;
}

int Config(CliContext &c, QStringList args)
{
    const QString action = args.value(0);
    const bool withFile = action == QLatin1String("to-file") || action == QLatin1String("from-file");
    if (!(action == QLatin1String("show") && args.size() == 1) && !(withFile && args.size() == 2))
        return 2;
    if (!NeedUnit(c))
        return 1;
    ConfigCore core(c.session(), c.prompt(), c.folder());
    // Reading first gives the firmware version, which decides the layout.
    core.CmdReadUnitClick();
    if (!core.exchange().LastReadOk) {
        c.err() << "vimbrola-cli: the unit's configuration could not be read: " << core.exchange().Problem << Qt::endl;
        return 1;
    }
    const QString path = args.size() > 1 ? QDir::current().absoluteFilePath(args.at(1)) : QString();
    if (action == QLatin1String("show")) {
        PrintRecord(c, core.records().UnitCfg);
    } else if (action == QLatin1String("to-file")) {
        const QString written = core.files().CmdWriteToFile(path);
        if (written.isEmpty())
            return 1;
        c.out() << QDir::toNativeSeparators(written) << Qt::endl;
    } else {
        if (!core.files().ReadConfigFile(path))
            return 1;
        if (!core.CmdWriteUnitClick())
            return 1;
        PrintRecord(c, core.records().UnitCfg);
    }
    return 0;
}

int ClockSync(CliContext &c, QStringList args)
{
    if (args.size() > 1)
        return 2;
    QDateTime when = QDateTime::currentDateTime();
    if (!args.isEmpty()) {
        when = QDateTime::fromString(args.first(), Qt::ISODate);
        if (!when.isValid())
            return 2;
    }
    ConfigCore core(c.session(), c.prompt(), c.folder());
    const UnitHousekeeping::Outcome set = core.housekeeping().CmdRTCUpdateClick(when);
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
    ConfigCore core(c.session(), c.prompt(), c.folder());
    const bool pass = core.housekeeping().CmdFormatClick().confirmed;
    c.out() << core.housekeeping().CmdFormatCaption() << Qt::endl;
    return pass ? 0 : 1;
}

}

const QList<CliCommand> &ConfigCliCommands()
{
    static const QList<CliCommand> commands = {
        {"config", "config show | to-file FILE | from-file FILE\n"
                   "                        print the unit's configuration, store it in a .ZK4 file, or write a file to the unit",
         Config},
        {"clock-sync", "clock-sync [YYYY-MM-DDThh:mm:ss]  set the unit's clock to the workstation's time (or the one given)",
         ClockSync},
        {"erase", "erase                 erase all pictures in the unit (asks; --yes answers yes)", Erase},
    };
    return commands;
}
