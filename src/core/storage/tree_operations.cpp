#include "tree_operations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kelvo {

bool deleteDataFile(const QString& dataFolder, const QString& fileName) {
    const QString path = QDir(dataFolder).filePath(fileName);
    return QFileInfo(path).isFile() && QFile::remove(path);
}

bool copyDataFile(const QString& dataFolder, const QString& fileName, const QString& targetFolder) {
    QFile source(QDir(dataFolder).filePath(fileName));
    if (!QFileInfo(source).isFile() || !source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    QSaveFile target(QDir(targetFolder).filePath(fileName));
    return target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size() &&
           target.commit();
}

} // namespace kelvo
