#include "safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QFileInfo>

namespace kelvo {
namespace {

std::function<bool(SaveStep)>& saveStepHook() {
    static std::function<bool(SaveStep)> hook;
    return hook;
}

QString systemCause(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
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

bool syncFolderPath(const QByteArray& folder, QString& cause) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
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
    result.ok = syncFolderPath(folder_, result.cause);
    return result;
}

WriteResult writeFileSafely(const QString& path, const QByteArray& bytes, WriteMode mode) {
    StagedFile file(path);
    WriteResult result;
    if (!file.write(bytes, result.cause))
        return result;
    return file.place(mode);
}

bool syncFolder(const QString& folder, QString& cause) {
    return syncFolderPath(QFile::encodeName(folder), cause);
}

void setSaveStepHook(std::function<bool(SaveStep)> hook) {
    saveStepHook() = std::move(hook);
}

bool saveStepAllowed(SaveStep step) {
    return !saveStepHook() || saveStepHook()(step);
}

} // namespace kelvo
