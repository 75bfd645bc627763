#include "removable_folder.h"

#include <QDir>
#include <QFileInfo>

#include "user_settings.h"

namespace kelvo {

QString removableFolder() {
    return readUserSettings().removableFolder;
}

Status setRemovableFolder(const QString& path) {
    UserSettings settings = readUserSettings();
    settings.removableFolder =
        path.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(path));
    return writeUserSettings(settings);
}

QString removableFolderStart() {
    if (QString chosen = removableFolder(); QFileInfo(chosen).isDir())
        return chosen;
    QStringList mountFolders;
    if (const QString user = qEnvironmentVariable("USER"); !user.isEmpty())
        mountFolders << QStringLiteral("/run/media/") + user << QStringLiteral("/media/") + user;
    mountFolders << QStringLiteral("/media");
    for (const QString& folder : mountFolders) {
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

} // namespace kelvo
