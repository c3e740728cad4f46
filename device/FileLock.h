#pragma once

#include <QString>

// An exclusive flock(2) held for the lifetime of the object. Every process
// that appends to the audit log or rewrites a folder's SHA256SUMS takes it
// first, so that several vimbrola-cli runs and the window, working at the
// same time, neither interleave nor lose lines. The lock belongs to the open
// file, so it is released when the object goes, also on an early return.
class FileLock
{
public:
    enum class Target {
        File,    // created when missing; never renamed (the audit log)
        Folder,  // a folder whose files are replaced by rename (SHA256SUMS)
    };

    FileLock(const QString &path, Target target);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool locked() const { return m_fd >= 0; }
    // Why the lock could not be taken; empty when it is held.
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};
