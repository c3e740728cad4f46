#include "app/AppOptions.h"
#include "app/StartRoutine.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QTextStream>

namespace {

// Whether the window system Qt is about to use has a display to open.
// Without one, Qt would abort the program before it could say why.
bool DisplayThere()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (platform.isEmpty())
        return x11 || wayland;
    if (platform.startsWith(QLatin1String("xcb")))
        return x11;
    if (platform.startsWith(QLatin1String("wayland")))
        return wayland;
    // offscreen, vnc, eglfs and the like need no display server.
    return true;
}

}

int main(int argc, char *argv[])
{
    // Help and the version need no screen: they are answered before the
    // window system is opened, and so is a start without a display.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        QTextStream(stdout) << AppOptions::Usage();
        return 0;
    }
    if (args.contains(QStringLiteral("--version"))) {
        QTextStream(stdout) << "vimbrola " << VIMBROLA_VERSION << '\n';
        return 0;
    }
    AppOptions options;
    QString error;
    // The stored USB ids are read once the program runs; here only the
    // command line's own form is checked.
    if (!AppOptions::Parse(args, QString(), &options, &error)) {
        QTextStream(stderr) << "vimbrola: " << error << '\n' << AppOptions::Usage();
        return 2;
    }
    if (!DisplayThere()) {
        QTextStream(stderr) << "vimbrola: " << Txt(722) << '\n';
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vimbrola"));
    StartRoutine start;
    const int code = start.Begin(app.arguments().mid(1));
    if (code != StartRoutine::Running)
        return code;
    return app.exec();
}
