#include "cli/CliContext.h"

#include "device/sim/SimTypes.h"

#include <QGuiApplication>

namespace {

// Asked for with --help, the usage goes to standard output and is no failure.
int Usage(CliContext &c, const QString &problem, bool asked = false)
{
    QTextStream &to = asked ? c.out() : c.err();
    if (!problem.isEmpty())
        to << "vimbrola-cli: " << problem << '\n';
    to << "usage: vimbrola-cli [--simulate MODEL] [--sim-latency MS] [--usb-id VVVV:PPPP[,...]] [--folder DIR] [--unit BUS-PORT|SERIAL] [--yes] COMMAND ...\n"
       << "commands:\n";
    for (const CliCommand &command : CliCommands())
        to << "  " << command.usage << '\n';
    to << "simulator options:\n" << SimOptions::Usage();
    to.flush();
    return asked ? 0 : 2;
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
    if (args.contains(QStringLiteral("--help")))
        return Usage(context, QString(), true);
    QString error;
    if (!context.ParseGlobal(args, &error))
        return Usage(context, error);
    if (args.isEmpty())
        return Usage(context, QStringLiteral("no command given"));
    const QString name = args.takeFirst();
    for (const CliCommand &command : CliCommands()) {
        if (name != QLatin1String(command.name))
            continue;
        if (!(command.needsUnit ? context.Connect(&error) : context.Prepare(&error))) {
            context.err() << "vimbrola-cli: " << error << Qt::endl;
            return context.failureCode();
        }
        const int code = command.run(context, args);
        if (code == 2)
            return Usage(context, QStringLiteral("bad arguments for %1").arg(name));
        return code;
    }
    return Usage(context, QStringLiteral("unknown command %1").arg(name));
}
