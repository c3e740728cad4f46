#include "pictures/disk/DriveList.h"

#include <QDir>
#include <QStorageInfo>

bool DriveList::IsUserMedium(const QString &mountPoint)
{
    static const char *const places[] = {"/media/", "/run/media/", "/mnt/"};
    for (const char *place : places) {
        if (mountPoint.startsWith(QLatin1String(place)) && mountPoint.size() > int(qstrlen(place)))
            return true;
    }
    return false;
}

QStringList DriveList::Roots()
{
    QStringList roots{QStringLiteral("/")};
    const QString home = QDir::cleanPath(QDir::homePath());
    if (home != roots.first())
        roots << home;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::cleanPath(volume.rootPath());
        if (volume.isValid() && volume.isReady() && IsUserMedium(root) && !roots.contains(root))
            roots << root;
    }
    return roots;
}

QString DriveList::RootOf(const QString &folder, const QStringList &roots)
{
    const QString path = QDir::cleanPath(folder);
    QString best;
    for (const QString &root : roots) {
        const bool inside = path == root
            || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        if (inside && root.size() > best.size())
            best = root;
    }
    return best;
}
