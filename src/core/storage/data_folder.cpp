/*
 * Turns the data folder and the names of its files into absolute paths, resolving relative paths
 * against the process's current folder without ever changing it. underBase and resolveDataFolder
 * both look for "KELDATA" under a base folder. dataFolderBase moves that base to the home folder
 * when the start folder cannot hold it. description reads a meter's ".info" file and gives a
 * default description when the read fails.
 */
#include "data_folder.h"

#include <QDir>

#include "data_folder_base.h"

namespace kelvo {

DataFolder::DataFolder(const QString& path)
    : path_(path.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(path))) {}

DataFolder DataFolder::underBase(const QString& baseFolder) {
    const QDir base(baseFolder);
    const QString folder = base.absoluteFilePath(kDataFolderName);
    if (QFileInfo(folder).isDir() || base.mkdir(kDataFolderName))
        return DataFolder(folder);
    return DataFolder(base.absolutePath());
}

QString DataFolder::filePath(const QString& name) const {
    return QDir(path_).absoluteFilePath(name);
}

QString DataFolder::descriptionPath(const QString& meterText) const {
    return filePath(descriptionFileName(meterText));
}

DeviceDescription DataFolder::description(int meterNumber) const {
    DeviceDescription description;
    readDescription(descriptionPath(QString::number(meterNumber)), description);
    return description;
}

QString dataFolderBase(const QString& startFolder) {
    const QFileInfo start(startFolder);
    // The root ("/") is refused as well as a missing or read-only folder.
    if (start.isRoot() || !start.isDir() || !start.isWritable())
        return QDir::homePath();
    return start.absoluteFilePath();
}

QString resolveDataFolder(const QString& given) {
    if (given.isEmpty())
        return QDir::cleanPath(
            QDir(dataFolderBase(QDir::currentPath())).absoluteFilePath(kDataFolderName));
    return QDir::cleanPath(QDir::current().absoluteFilePath(given));
}

Status makeDataFolder(const QString& path) {
    // QDir::mkpath also succeeds when the folder already exists.
    if (QDir().mkpath(path))
        return {};
    return Status::storage(Problem::DataFolderNotMade, path);
}

} // namespace kelvo
