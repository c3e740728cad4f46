#pragma once

#include <QString>
#include <QStringList>

// The "drives" a user picks saved pictures from: the root folder, the home
// folder and mounted removable media (USB sticks, memory cards).
namespace DriveList {

QStringList Roots();
// Whether a mount point looks like removable media a user mounted.
bool IsUserMedium(const QString &mountPoint);
// The entry of roots that holds folder (the longest match), or "" when none.
QString RootOf(const QString &folder, const QStringList &roots);
// Where removable media appear for this user, the likeliest first:
// /media/$USER, /run/media/$USER, then /media and /mnt.
QStringList MediaPlaces();
// Where a folder chooser opens: the last folder used while it still exists,
// else the first of places that exists, else the home folder; never "/".
QString ChooserStart(const QString &last, const QStringList &places = MediaPlaces());

}
