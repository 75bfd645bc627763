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

Status notWritten(const QByteArray& path, int error) {
    return Status::storage(Problem::FileNotWritten, QFile::decodeName(path), systemCause(error));
}

// fsync of what `path` names, opened read-only with `flags` added; a path that is not there is
// nothing to sync when `missingIsSynced`.
Status syncPath(const QByteArray& path, int flags, bool missingIsSynced) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0) {
        if (missingIsSynced && errno == ENOENT)
            return {};
        return notWritten(path, errno);
    }
    Status synced;
    if (::fsync(fd) != 0)
        synced = notWritten(path, errno);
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

Status StagedFile::write(const QByteArray& bytes) {
    const int fd = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd < 0)
        return notWritten(target_, errno);
    staged_ = true;
    if (::fchmod(fd, newFileMode()) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return notWritten(target_, error);
    }
    // A full disk can show only here, on file systems that write back late.
    if (::close(fd) != 0)
        return notWritten(target_, errno);
    return {};
}

Status StagedFile::place(WriteMode mode) {
    struct stat there {};
    if (mode == WriteMode::Replace && ::lstat(target_.constData(), &there) == 0 &&
        !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode)) {
        // Renaming over a device node or a FIFO would replace it for everybody.
        return {
            StatusCode::StorageFailed, Problem::FileNotWritten, QFile::decodeName(target_), {}, {},
            Problem::NotRegularFile};
    }
    if (mode == WriteMode::CreateNew) {
        // A hard link never replaces: the name is ours only if nobody had it.
        if (::link(temporary_.constData(), target_.constData()) != 0) {
            const int error = errno;
            const Status refused = notWritten(target_, error);
            return error == EEXIST ? refused.as(Problem::NameTaken) : refused;
        }
        ::unlink(temporary_.constData());
    } else if (::rename(temporary_.constData(), target_.constData()) != 0) {
        return notWritten(target_, errno);
    }
    staged_ = false;
    // The folder's own name is of no use to whoever saved the file: the failure names the file.
    const Status synced = syncPath(folder_, O_DIRECTORY, false);
    return synced.ok() ? synced
                       : Status::storage(Problem::FileNotWritten, QFile::decodeName(target_),
                                         synced.cause());
}

Status writeFileSafely(const QString& path, const QByteArray& bytes, WriteMode mode) {
    StagedFile file(path);
    if (Status written = file.write(bytes); !written.ok())
        return written;
    return file.place(mode);
}

Status writeOutputFile(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    struct stat there {};
    if (::stat(name.constData(), &there) != 0 ||
        (!S_ISCHR(there.st_mode) && !S_ISFIFO(there.st_mode)))
        return writeFileSafely(path, bytes, WriteMode::Replace);
    // Without waiting: a FIFO that nobody reads refuses at once instead of blocking.
    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return notWritten(name, errno);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Status written;
    if (!writeAll(fd, bytes))
        written = notWritten(name, errno);
    if (::close(fd) != 0 && written.ok())
        written = notWritten(name, errno);
    return written;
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

Status syncFolder(const QString& folder) {
    return syncPath(QFile::encodeName(folder), O_DIRECTORY, false);
}

Status syncFileIfPresent(const QString& path) {
    return syncPath(QFile::encodeName(path), 0, true);
}

void setSaveStepHook(std::function<bool(SaveStep)> hook) {
    saveStepHook() = std::move(hook);
}

bool saveStepAllowed(SaveStep step) {
    return !saveStepHook() || saveStepHook()(step);
}

} // namespace kelvo
