#include "cli/CliContext.h"

#include "device/UnitSession.h"
#include "device/ReplyText.h"

namespace {

int Probe(CliContext &c, QStringList args)
{
    if (!args.isEmpty())
        return 2;
    c.out() << UnitModeNumber(c.session().mode()) << '\n' << c.session().caption() << Qt::endl;
    return 0;
}

int Send(CliContext &c, QStringList args)
{
    if (args.size() != 1)
        return 2;
    const QString reply = c.session().Command(args.first()).Shown();
    c.out() << reply << Qt::endl;
    return ReplyText::Failed(reply) ? 1 : 0;
}

}

const QList<CliCommand> &DeviceCliCommands()
{
    static const QList<CliCommand> commands = {
        {"probe", "probe                 print UnitMode and the window caption", Probe},
        {"send", "send TEXT             send one command, print the reply text", Send},
    };
    return commands;
}
