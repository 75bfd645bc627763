/*
 * Opens a path for reading only after checking, both by name and on the opened descriptor, that it
 * is a regular file. Failures come back as categories, optionally with the system's words.
 */
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system_cause.h"

namespace kelvo {

QString notRegularFileMessage(const QString& path) {
    return QStringLiteral("Не обычный файл: %1").arg(path);
}

RegularFileOpen openRegularFile(const QString& path, QFile& file, QString* cause, qint64* size) {
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    // stat follows a link, so a link to a regular file passes.
    if (::stat(name.constData(), &before) != 0) {
        if (cause)
            *cause = systemCause(errno);
        return errno == ENOENT || errno == ENOTDIR ? RegularFileOpen::Missing
                                                   : RegularFileOpen::Failed;
    }
    // Opening a device may already act on it (a serial port raises its lines): not even that.
    if (!S_ISREG(before.st_mode))
        return RegularFileOpen::NotRegular;
    // O_NONBLOCK keeps a FIFO from waiting for a writer, O_NOCTTY keeps a terminal from becoming
    // the controlling one, and O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (cause)
            *cause = systemCause(errno);
        return errno == ENOENT ? RegularFileOpen::Missing : RegularFileOpen::Failed;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return RegularFileOpen::NotRegular;
    }
    // O_NONBLOCK stays: it means nothing for a regular file.
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (cause)
            *cause = file.errorString();
        return RegularFileOpen::Failed;
    }
    // The size comes from the fstat of the descriptor actually opened, not from the earlier stat
    // by name.
    if (size)
        *size = opened.st_size;
    return RegularFileOpen::Opened;
}

} // namespace kelvo
