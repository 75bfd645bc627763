#include "removable_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace kelvo {
namespace {

const QString kKey = QStringLiteral("storage/removableFolder");

// Named explicitly: the setting must not depend on how the application object is named.
QSettings userSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("KELVO"),
                     QStringLiteral("kelvo-archive"));
}

} // namespace

QString removableFolder() {
    return userSettings().value(kKey).toString();
}

void setRemovableFolder(const QString& path) {
    QSettings settings = userSettings();
    if (path.isEmpty())
        settings.remove(kKey);
    else
        settings.setValue(kKey, QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

QString removableFolderStart() {
    if (const QString chosen = removableFolder(); QFileInfo(chosen).isDir())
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
