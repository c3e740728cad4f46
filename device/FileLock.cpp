/*
 * Opens the path read-only and blocks until flock grants an exclusive lock, retrying both calls
 * when a signal interrupts them. A folder must be a directory; a missing file is created with mode
 * 0644.
 */
#include "device/FileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::FileLock(const QString &path, Target target)
{
    const QByteArray name = QFile::encodeName(path);
    const int flags = target == Target::Folder ? O_RDONLY | O_DIRECTORY | O_CLOEXEC : O_RDONLY | O_CREAT | O_CLOEXEC;
    int fd;
    do {
        fd = ::open(name.constData(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc < 0 && errno == EINTR);
    // The descriptor is closed and m_fd stays -1, so locked() is false and error() gives the
    // system's reason.
    if (rc < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return;
    }
    m_fd = fd;
}

FileLock::~FileLock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}
