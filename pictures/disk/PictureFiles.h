#pragma once

#include <QString>
#include <QStringList>

// The "*.jpg" files of a folder (names only), as the Disk tab, "Copy ALL"
// and the range dialog list them. The match ignores case, as on the
// workstations the pictures come from, and the order is by name, so that
// every list shows the same files at the same positions.
// *readable is false when the folder cannot be listed.
QStringList PictureFiles(const QString &folder, bool *readable = nullptr);
