#include "app/AppOptions.h"
#include "app/StartRoutine.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Help needs no screen: answer it before the window system is opened.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help" || arg == "-h") {
            QTextStream(stdout) << AppOptions::Usage();
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vimbrola"));
    StartRoutine start;
    const int code = start.Begin(app.arguments().mid(1));
    if (code != StartRoutine::Running)
        return code;
    return app.exec();
}
