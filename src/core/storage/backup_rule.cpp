#include "backup_rule.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/regular_file.h"
#include "common/system_cause.h"
#include "safe_write.h"

namespace kelvo {
QString backupPathFor(const QString& fileName, const QString& dataFolder) {
    return QDir(dataFolder)
        .absoluteFilePath(QFileInfo(fileName).completeBaseName() + QStringLiteral(".BAK"));
}

PendingBackup::PendingBackup(const QString& target, const QString& backup)
    : target_(target), backup_(backup) {}

PendingBackup::~PendingBackup() {
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
}

Status PendingBackup::notKept(const QString& cause, Problem reason) const {
    return {StatusCode::StorageFailed,
            Problem::OldFileNotKept,
            QFileInfo(target_).absoluteFilePath(),
            QFileInfo(backup_).absoluteFilePath(),
            cause,
            reason};
}

Status PendingBackup::make() {
    const QFileInfo target(target_);
    // Saving under the backup's own name leaves nothing to keep it in.
    if (!target.exists() || target.absoluteFilePath() == QFileInfo(backup_).absoluteFilePath())
        return {};
    if (QFileInfo(backup_).isDir())
        return notKept({}, Problem::FolderInTheWay);
    const QFileInfo backup(backup_);
    QByteArray name =
        QFile::encodeName(backup.absolutePath() + QStringLiteral("/.") + backup.fileName()) +
        ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return notKept(systemCause(errno));
    ::close(fd);
    temporary_ = name;
    // A regular file is kept by a second name for the same content; a link is read through
    // and its content copied, so the backup never points at what the save writes.
    if (!target.isSymLink()) {
        ::unlink(temporary_.constData());
        if (::link(QFile::encodeName(target.absoluteFilePath()).constData(),
                   temporary_.constData()) == 0)
            return {};
    }
    // Read through a link only to a regular file: a pipe there would never end.
    QFile old;
    QString cause;
    switch (openRegularFile(target_, old, &cause)) {
    case RegularFileOpen::Opened:
        break;
    case RegularFileOpen::NotRegular:
        return notKept({}, Problem::NotRegularFile);
    default:
        return notKept(cause);
    }
    const QByteArray content = old.readAll();
    if (old.error() != QFileDevice::NoError)
        return notKept(old.errorString());
    const Status copied =
        writeFileSafely(QFile::decodeName(temporary_), content, WriteMode::Replace);
    return copied.ok() ? copied : notKept(copied.cause(), copied.reason());
}

Status PendingBackup::finish() {
    if (temporary_.isEmpty())
        return {};
    if (::rename(temporary_.constData(), QFile::encodeName(backup_).constData()) != 0)
        return notKept(systemCause(errno));
    temporary_.clear();
    const Status synced = syncFolder(QFileInfo(backup_).absolutePath());
    return synced.ok() ? synced : notKept(synced.cause());
}

} // namespace kelvo
