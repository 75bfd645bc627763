#include "backup_rule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelvo {
namespace {

bool occupied(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString freeNameBeside(const QString& path) {
    QString candidate = path + QStringLiteral(".old");
    for (int n = 2; occupied(candidate); ++n)
        candidate = path + QStringLiteral(".old%1").arg(n);
    return candidate;
}

} // namespace

QString backupPathFor(const QString& fileName, const QString& dataFolder) {
    return QDir(dataFolder)
        .absoluteFilePath(QFileInfo(fileName).completeBaseName() + QStringLiteral(".BAK"));
}

BackupStep::BackupStep(const QString& target, const QString& backup)
    : target_(target), backup_(backup) {}

BackupStep::~BackupStep() {
    undo();
}

bool BackupStep::make() {
    const QFileInfo target(target_);
    // Saving under the backup's own name leaves nothing to keep it in.
    if (!target.exists() || target.absoluteFilePath() == QFileInfo(backup_).absoluteFilePath())
        return true;
    if (QFileInfo(backup_).isDir())
        return false;
    if (occupied(backup_)) {
        const QString aside = freeNameBeside(backup_);
        if (!QFile::rename(backup_, aside))
            return false;
        setAside_ = aside;
    }
    // A link is copied from: moving it would leave the backup pointing at the new content.
    moved_ = !target.isSymLink() && QFile::rename(target_, backup_);
    copied_ = !moved_ && QFile::copy(target_, backup_);
    if (moved_ || copied_)
        return true;
    undo();
    return false;
}

void BackupStep::undo() {
    if (moved_)
        QFile::rename(backup_, target_);
    else if (copied_)
        QFile::remove(backup_);
    if (!setAside_.isEmpty())
        QFile::rename(setAside_, backup_);
    moved_ = copied_ = false;
    setAside_.clear();
}

void BackupStep::finish() {
    if (!setAside_.isEmpty())
        QFile::remove(setAside_);
    moved_ = copied_ = false;
    setAside_.clear();
}

} // namespace kelvo
