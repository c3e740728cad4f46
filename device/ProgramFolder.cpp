#include "device/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

QString ResolveProgramFolder(const QString &fromCommandLine, QString *error)
{
    QString folder = fromCommandLine;
    if (folder.isEmpty())
        folder = qEnvironmentVariable("VIMBROLA_FOLDER");
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Vimbrola");
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!QDir().mkpath(path)) {
        if (error)
            *error = QStringLiteral("Cannot create the program folder %1").arg(path);
        return QString();
    }
    return path;
}
