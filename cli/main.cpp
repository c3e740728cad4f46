#include "cli/CliContext.h"

#include "device/sim/SimTypes.h"

#include <QGuiApplication>

namespace {

int Usage(CliContext &c, const QString &problem)
{
    if (!problem.isEmpty())
        c.err() << "vimbrola-cli: " << problem << '\n';
    c.err() << "usage: vimbrola-cli [--simulate MODEL] [--sim-latency MS] [--usb-id VVVV:PPPP[,...]] [--folder DIR] [--yes] COMMAND ...\n"
            << "commands:\n";
    for (const CliCommand &command : CliCommands())
        c.err() << "  " << command.usage << '\n';
    c.err() << "simulator options:\n" << SimOptions::Usage();
    c.err().flush();
    return 2;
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
    QString error;
    if (!context.ParseGlobal(args, &error))
        return Usage(context, error);
    if (args.isEmpty())
        return Usage(context, QStringLiteral("no command given"));
    const QString name = args.takeFirst();
    for (const CliCommand &command : CliCommands()) {
        if (name != QLatin1String(command.name))
            continue;
        if (!context.Connect(&error)) {
            context.err() << "vimbrola-cli: " << error << Qt::endl;
            return 1;
        }
        const int code = command.run(context, args);
        if (code == 2)
            return Usage(context, QStringLiteral("bad arguments for %1").arg(name));
        return code;
    }
    return Usage(context, QStringLiteral("unknown command %1").arg(name));
}
