#include "pictures/disk/DestinationFolder.h"

#include "resources/StringTable.h"

#include <QDir>
#include <QFileInfo>

// Turns a chooser's result into an absolute folder path ending in "/", or no value.
std::optional<QString> DestinationFolder::FromChosenPath(const QString &path)
{
    if (path.trimmed().isEmpty())
        return std::nullopt;
    const QFileInfo chosen(path);
    QString folder;
    // A file path, or a name that does not exist, falls back to its parent folder when that
    // exists: "/tmp/x.jpg" gives "/tmp/".
    if (chosen.isDir())
        folder = chosen.absoluteFilePath();
    else if (QFileInfo(chosen.absolutePath()).isDir())
        folder = chosen.absolutePath();
    else
        return std::nullopt;
    folder = QDir::cleanPath(folder);
    // cleanPath drops a trailing slash except on "/", hence the check.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

std::optional<QString> DestinationFolder::PickDestinationFolder(FolderChooser &chooser)
{
    const std::optional<QString> folder = FromChosenPath(chooser.ChooseFolder(Txt(804)));
    // The chooser's start folder is remembered only when a usable folder came back.
    if (folder)
        chooser.StartFolder = *folder;
    return folder;
}
