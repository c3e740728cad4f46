/*
 * Lists the roots a user picks pictures from ("/", the home folder and user-mounted media) and
 * finds the root that holds a folder. It also gives the folders where media appear and the folder
 * a chooser opens in.
 */
#include "pictures/disk/DriveList.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

bool DriveList::IsUserMedium(const QString &mountPoint)
{
    static const char *const places[] = {"/media/", "/run/media/", "/mnt/"};
    for (const char *place : places) {
        // Something must follow the prefix: "/media/stick" counts, "/media/" itself does not.
        if (mountPoint.startsWith(QLatin1String(place)) && mountPoint.size() > int(qstrlen(place)))
            return true;
    }
    return false;
}

QStringList DriveList::Roots()
{
    QStringList roots{QStringLiteral("/")};
    const QString home = QDir::cleanPath(QDir::homePath());
    // A home folder that is "/" is not listed twice.
    if (home != roots.first())
        roots << home;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::cleanPath(volume.rootPath());
        // Only valid, ready volumes under the user media places are added, each once.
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
        // The added "/" stops "/media/a" from matching "/media/ab". With roots "/" and "/home/u",
        // the folder "/home/u/x" lies inside both, and the longer root "/home/u" wins.
        const bool inside = path == root
            || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        if (inside && root.size() > best.size())
            best = root;
    }
    return best;
}

QStringList DriveList::MediaPlaces()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QDir::home().dirName();
    QStringList places;
    // A user name containing "/" is skipped, so it cannot point at a nested path.
    if (!user.isEmpty() && !user.contains(QLatin1Char('/')))
        places << QStringLiteral("/media/") + user << QStringLiteral("/run/media/") + user;
    places << QStringLiteral("/media") << QStringLiteral("/mnt");
    return places;
}

QString DriveList::ChooserStart(const QString &last, const QStringList &places)
{
    // The last folder used wins while it still exists. The home path is the last fallback.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return QDir::cleanPath(last);
    for (const QString &place : places)
        if (QFileInfo(place).isDir())
            return QDir::cleanPath(place);
    return QDir::homePath();
}
