#include "safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "common/regular_file.h"
#include "common/system_cause.h"

namespace kelvo {
namespace {

std::function<bool(SaveStep)>& saveStepHook() {
    static std::function<bool(SaveStep)> hook;
    return hook;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// The mode a newly created file gets from the process's umask, as open() would give it.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// fsync of what `path` names, opened read-only with `flags` added; a path that is not there is
// nothing to sync when `missingIsSynced`.
bool syncPath(const QByteArray& path, int flags, bool missingIsSynced, QString& cause) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0) {
        if (missingIsSynced && errno == ENOENT)
            return true;
        cause = systemCause(errno);
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    if (!synced)
        cause = systemCause(errno);
    ::close(fd);
    return synced;
}

} // namespace

StagedFile::StagedFile(const QString& path) {
    const QFileInfo info(path);
    target_ = QFile::encodeName(info.absoluteFilePath());
    folder_ = QFile::encodeName(info.absolutePath());
    temporary_ = folder_ + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";
}

StagedFile::~StagedFile() {
    if (staged_)
        ::unlink(temporary_.constData());
}

bool StagedFile::write(const QByteArray& bytes, QString& cause) {
    const int fd = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd < 0) {
        cause = systemCause(errno);
        return false;
    }
    staged_ = true;
    if (::fchmod(fd, newFileMode()) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0) {
        cause = systemCause(errno);
        ::close(fd);
        return false;
    }
    // A full disk can show only here, on file systems that write back late.
    if (::close(fd) != 0) {
        cause = systemCause(errno);
        return false;
    }
    return true;
}

WriteResult StagedFile::place(WriteMode mode) {
    WriteResult result;
    struct stat there {};
    if (mode == WriteMode::Replace && ::lstat(target_.constData(), &there) == 0 &&
        !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode)) {
        // Renaming over a device node or a FIFO would replace it for everybody.
        result.cause = notRegularFileMessage(QFile::decodeName(target_));
        return result;
    }
    if (mode == WriteMode::CreateNew) {
        // A hard link never replaces: the name is ours only if nobody had it.
        if (::link(temporary_.constData(), target_.constData()) != 0) {
            result.nameTaken = errno == EEXIST;
            result.cause = systemCause(errno);
            return result;
        }
        ::unlink(temporary_.constData());
    } else if (::rename(temporary_.constData(), target_.constData()) != 0) {
        result.cause = systemCause(errno);
        return result;
    }
    staged_ = false;
    result.ok = syncPath(folder_, O_DIRECTORY, false, result.cause);
    return result;
}

WriteResult writeFileSafely(const QString& path, const QByteArray& bytes, WriteMode mode) {
    StagedFile file(path);
    WriteResult result;
    if (!file.write(bytes, result.cause))
        return result;
    return file.place(mode);
}

WriteResult writeOutputFile(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    struct stat there {};
    if (::stat(name.constData(), &there) != 0 ||
        (!S_ISCHR(there.st_mode) && !S_ISFIFO(there.st_mode)))
        return writeFileSafely(path, bytes, WriteMode::Replace);
    WriteResult result;
    // Without waiting: a FIFO that nobody reads refuses at once instead of blocking.
    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.cause = systemCause(errno);
        return result;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    result.ok = writeAll(fd, bytes);
    if (!result.ok)
        result.cause = systemCause(errno);
    if (::close(fd) != 0 && result.ok) {
        result.ok = false;
        result.cause = systemCause(errno);
    }
    return result;
}

void removeStaleTemporaries(const QString& folder) {
    static const QRegularExpression staged(
        QStringLiteral("^\\..+\\.(kvd|blocks|BAK|info|kvc)\\.[A-Za-z0-9]{6}$"));
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (staged.match(entry.fileName()).hasMatch() && entry.lastModified() < dayAgo)
            QFile::remove(entry.filePath());
    }
}

bool syncFolder(const QString& folder, QString& cause) {
    return syncPath(QFile::encodeName(folder), O_DIRECTORY, false, cause);
}

bool syncFileIfPresent(const QString& path, QString& cause) {
    return syncPath(QFile::encodeName(path), 0, true, cause);
}

void setSaveStepHook(std::function<bool(SaveStep)> hook) {
    saveStepHook() = std::move(hook);
}

bool saveStepAllowed(SaveStep step) {
    return !saveStepHook() || saveStepHook()(step);
}

} // namespace kelvo
