#include "data_folder.h"

#include <QDir>

namespace kelvo {

bool enterDataFolder(const QString& baseFolder) {
    const QDir base(baseFolder);
    if (QDir::setCurrent(base.absoluteFilePath(kDataFolderName)))
        return true;
    return base.mkdir(kDataFolderName) && QDir::setCurrent(base.absoluteFilePath(kDataFolderName));
}

QString resolveDataFolder(const QString& given) {
    return QDir::cleanPath(
        QDir::current().absoluteFilePath(given.isEmpty() ? kDataFolderName : given));
}

bool makeDataFolder(const QString& path) {
    return QDir().mkpath(path);
}

StartFolder::StartFolder() : path_(QDir::currentPath()) {}

StartFolder::~StartFolder() {
    QDir::setCurrent(path_);
}

} // namespace kelvo
