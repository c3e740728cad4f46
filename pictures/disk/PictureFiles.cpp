/*
 * Returns a folder's "*.jpg" names only when the path is a non-empty, readable directory;
 * otherwise it returns an empty list.
 */
#include "pictures/disk/PictureFiles.h"

#include <QDir>
#include <QFileInfo>

QStringList PictureFiles(const QString &folder, bool *readable)
{
    const QFileInfo info(folder);
    const bool ok = !folder.isEmpty() && info.isDir() && info.isReadable();
    if (readable)
        *readable = ok;
    if (!ok)
        return {};
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.jpg")});
    // QDir::Files leaves out subfolders, even ones whose names end in ".jpg".
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList();
}
