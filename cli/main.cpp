#include "cli/CliContext.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    // Pictures and pages are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    CliContext context;
    return RunCommandLine(context, app.arguments().mid(1));
}
