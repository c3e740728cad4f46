#pragma once

#include <QSaveFile>

// Renames a written QSaveFile over its final name only when every byte got
// to the disk. QSaveFile::commit() does not notice when writing the last
// buffered bytes fails (a full disk, a file size limit) and would put the
// cut file in place of the good one. On false the file's errorString()
// says why, and the temporary goes away with the QSaveFile.
inline bool CommitWhole(QSaveFile &file)
{
    return file.flush() && file.commit();
}
