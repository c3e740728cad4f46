#pragma once

#include "pictures/disk/FolderChooser.h"

#include <QString>
#include <optional>

// The folder copied pictures go to, always ending in "/". No value means
// the operator cancelled, or chose a path whose folder cannot be found.
namespace DestinationFolder {

// A chosen folder, or a file path typed into it (whose name is never
// written: only its folder is used).
std::optional<QString> FromChosenPath(const QString &path);

// Shows the chooser titled "Select Destination Folder"; the folder chosen
// is where it opens the next time.
std::optional<QString> PickDestinationFolder(FolderChooser &chooser);

}
