#include "app/StartRoutine.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vimbrola"));
    StartRoutine start;
    const int code = start.Begin(app.arguments().mid(1));
    if (code != StartRoutine::Running)
        return code;
    return app.exec();
}
