#include "cli/CliContext.h"

#include "device/sim/SimTypes.h"

#include <QGuiApplication>

namespace {

const char *const kGlobalUsage =
    "usage: vimbrola-cli [--simulate MODEL[,MODEL...]] [--sim-latency MS] [--usb-id VVVV:PPPP[,...]] [--folder DIR]\n"
    "                    [--unit BUS-PORT|SERIAL] [--yes] [--reply-timeout MS] COMMAND ...\n";

// Asked for with --help, the usage goes to standard output and is no failure.
int Usage(CliContext &c, const QString &problem, bool asked = false)
{
    QTextStream &to = asked ? c.out() : c.err();
    if (!problem.isEmpty())
        to << "vimbrola-cli: " << problem << '\n';
    to << kGlobalUsage << "commands (COMMAND --help tells more of one):\n";
    for (const CliCommand &command : CliCommands())
        to << "  " << command.usage << '\n';
    to << "file arguments: a bare name is a file of the program folder, a name with a / is used where it is\n"
       << "simulator options:\n" << SimOptions::Usage();
    to.flush();
    return asked ? 0 : 2;
}

// One command's usage: on standard output when asked for, else on standard
// error after bad arguments.
int CommandUsage(CliContext &c, const CliCommand &command, bool asked)
{
    QTextStream &to = asked ? c.out() : c.err();
    if (!asked)
        to << "vimbrola-cli: bad arguments for " << command.name << '\n';
    to << kGlobalUsage << "  " << command.usage << '\n';
    if (command.help)
        to << command.help;
    to.flush();
    return asked ? 0 : 2;
}

const CliCommand *Find(const QString &name)
{
    for (const CliCommand &command : CliCommands())
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

}

int main(int argc, char *argv[])
{
    // Pictures and pages are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    CliContext context;
    QStringList args = app.arguments().mid(1);
    // Both answer at once: no settings, no program folder, no unit.
    if (args.contains(QStringLiteral("--version"))) {
        context.out() << "vimbrola-cli " << VIMBROLA_VERSION << Qt::endl;
        return 0;
    }
    if (args.contains(QStringLiteral("--help"))) {
        const QStringList rest = CliContext::WithoutGlobal(args);
        const CliCommand *command = rest.isEmpty() ? nullptr : Find(rest.first());
        return command ? CommandUsage(context, *command, true) : Usage(context, QString(), true);
    }
    QString error;
    if (!context.ParseGlobal(args, &error))
        return Usage(context, error);
    if (args.isEmpty())
        return Usage(context, QStringLiteral("no command given"));
    const QString name = args.takeFirst();
    const CliCommand *command = Find(name);
    if (!command)
        return Usage(context, QStringLiteral("unknown command %1").arg(name));
    if (command->connects && !context.Connect(&error)) {
        context.err() << "vimbrola-cli: " << error << Qt::endl;
        return context.failureCode();
    }
    const int code = command->run(context, args);
    return code == 2 ? CommandUsage(context, *command, false) : code;
}
