/*
 * Keeps the user's removable-disk folder in the user settings, and picks where a folder dialog for
 * it opens.
 */
#include "removable_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include "user_settings.h"

namespace kelvo {
namespace {

// The account's name, as the desktop's disk service names its mount folders after it.
QString accountName() {
    // sysconf gives -1 when the system sets no size limit, and 16384 bytes are used then.
    const long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(bufferSize > 0 ? bufferSize : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    // An error and a missing entry (found left null) both give an empty name. The caller then
    // skips the per-user mount folders.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), std::size_t(buffer.size()), &found) != 0 ||
        !found)
        return {};
    return QString::fromLocal8Bit(found->pw_name);
}

} // namespace

QString removableFolder() {
    return readUserSettings().removableFolder;
}

Status setRemovableFolder(const QString& path) {
    UserSettings settings = readUserSettings();
    // A relative path is made absolute against the current folder at the time of the call, then
    // cleaned, so "disk/../usb" becomes "<current folder>/usb".
    settings.removableFolder =
        path.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(path));
    return writeUserSettings(settings);
}

QString removableFolderStart() {
    // A chosen folder that is gone, or is no longer a folder, falls through to the mount folders.
    if (QString chosen = removableFolder(); QFileInfo(chosen).isDir())
        return chosen;
    QStringList mountFolders;
    // The per-user mount folders come first, then /media; each is used only if it exists as a
    // folder.
    if (const QString user = accountName(); !user.isEmpty())
        mountFolders << QStringLiteral("/run/media/") + user << QStringLiteral("/media/") + user;
    mountFolders << QStringLiteral("/media");
    for (const QString& folder : mountFolders) {
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

} // namespace kelvo
