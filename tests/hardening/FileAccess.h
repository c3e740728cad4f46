#pragma once

#include <QString>

// The tests run as root, whose writes ignore permission bits. Dropping the
// two capabilities that override them, also from the bounding set so that
// child processes cannot get them back, makes a folder of mode 0555
// unwritable for this process and every vimbrola-cli it starts.
namespace FileAccess {
bool DropOverride(QString *why);
}
