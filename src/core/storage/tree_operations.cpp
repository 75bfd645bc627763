#include "tree_operations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/regular_file.h"
#include "safe_write.h"

namespace kelvo {

bool deleteDataFile(const QString& dataFolder, const QString& fileName) {
    const QString path = QDir(dataFolder).filePath(fileName);
    return QFileInfo(path).isFile() && QFile::remove(path);
}

bool copyDataFile(const QString& dataFolder, const QString& fileName, const QString& targetFolder) {
    QFile source;
    if (openRegularFile(QDir(dataFolder).filePath(fileName), source) != RegularFileOpen::Opened)
        return false;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    // A removable disk is pulled out soon after: the copy must be on it when this says so.
    return writeFileSafely(QDir(targetFolder).filePath(fileName), bytes, WriteMode::Replace).ok;
}

} // namespace kelvo
