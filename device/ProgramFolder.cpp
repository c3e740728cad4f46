#include "device/ProgramFolder.h"

#include "resources/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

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
            *error = Txt(956).arg(path);
        return QString();
    }
    // Pictures, the receive file and the logs all go here: a folder that
    // only looks usable would fail at the first download instead.
    QTemporaryFile probe(path + QStringLiteral("/.vimbrola-probe-XXXXXX"));
    if (!probe.open()) {
        if (error)
            *error = Txt(957).arg(path, probe.errorString());
        return QString();
    }
    return path;
}
