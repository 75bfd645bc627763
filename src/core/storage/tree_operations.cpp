#include "tree_operations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "blocks_file.h"
#include "common/regular_file.h"
#include "safe_write.h"

namespace kelvo {

namespace {

bool copyFile(const QString& source, const QString& target) {
    QFile file;
    if (openRegularFile(source, file) != RegularFileOpen::Opened)
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    // A removable disk is pulled out soon after: the copy must be on it when this says so.
    return writeFileSafely(target, bytes, WriteMode::Replace).ok();
}

// A removed file that comes back after a power cut is a deleted archive shown again, or blocks
// on a pulled-out disk passing for another file's: the removal is on the disk before it counts.
bool removeFileDurably(const QString& path) {
    return QFile::remove(path) && syncFolder(QFileInfo(path).absolutePath()).ok();
}

} // namespace

bool deleteDataFile(const QString& dataFolder, const QString& fileName) {
    const QString path = QDir(dataFolder).filePath(fileName);
    if (!QFileInfo(path).isFile())
        return false;
    // The blocks go first, so that a failure leaves the record in the tree, where the message
    // says it is, and never blocks without the record they belong to.
    const QString blocks = blocksPathFor(path);
    if (QFileInfo(blocks).isFile() && !removeFileDurably(blocks))
        return false;
    return removeFileDurably(path);
}

bool copyDataFile(const QString& dataFolder, const QString& fileName, const QString& targetFolder) {
    const QString path = QDir(dataFolder).filePath(fileName);
    if (!copyFile(path, QDir(targetFolder).filePath(fileName)))
        return false;
    const QString blocks = blocksPathFor(path);
    const QString targetBlocks = QDir(targetFolder).filePath(QFileInfo(blocks).fileName());
    if (QFileInfo(blocks).isFile())
        return copyFile(blocks, targetBlocks);
    // Blocks of the file just replaced there would pass for this file's own.
    return !QFileInfo(targetBlocks).isFile() || removeFileDurably(targetBlocks);
}

} // namespace kelvo
