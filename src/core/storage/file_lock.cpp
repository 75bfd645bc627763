#include "file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include "common/system_cause.h"

namespace kelvo {
namespace {

// How often a busy lock is tried again: a holder keeps it for a moment only.
constexpr int kRetryMs = 10;

} // namespace

FileLock::FileLock(const QString& path) : path_(QFile::encodeName(path)) {}

FileLock::~FileLock() {
    if (fd_ < 0)
        return;
    // Removed while still held, so nobody takes a lock on a file that is going away.
    ::unlink(path_.constData());
    ::close(fd_);
}

FileLock::Outcome FileLock::lock(int waitMs, QString& cause) {
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        const int fd = ::open(path_.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            cause = systemCause(errno);
            return Outcome::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder before may have removed the file between our open and our lock: the
            // lock counts only on the file that is under the name now.
            struct stat held {};
            struct stat named {};
            if (::fstat(fd, &held) == 0 && ::stat(path_.constData(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                fd_ = fd;
                return Outcome::Locked;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK) {
            cause = systemCause(error);
            return Outcome::Failed;
        }
        if (deadline.hasExpired())
            return Outcome::Busy;
        QThread::msleep(kRetryMs);
    }
}

} // namespace kelvo
