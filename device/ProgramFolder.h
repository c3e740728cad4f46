#pragma once

#include <QString>

// The program folder holds firmware, boot, configuration and picture files:
// --folder DIR, else $VIMBROLA_FOLDER, else ~/Vimbrola. It is created when
// missing and must be writable. Returns the absolute path with '/'
// separators, or an empty text with *error set when it cannot be made or
// written.
QString ResolveProgramFolder(const QString &fromCommandLine, QString *error);
