#include "removable_folder.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "safe_write.h"

namespace kelvo {
namespace {

const QString kKey = QStringLiteral("storage/removableFolder");

// The user's settings file, where QSettings keeps it (a test may move it). Named explicitly:
// the file must not depend on how the application object is named.
QString userSettingsFile() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("KELVO"),
                     QStringLiteral("kelvo-archive"))
        .fileName();
}

// A value as the INI format quotes it, so that QSettings reads it back unchanged. Control
// characters have no safe form there; the caller refuses them.
QString iniQuoted(const QString& value) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

bool hasControlCharacters(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

} // namespace

QString removableFolder() {
    return QSettings(userSettingsFile(), QSettings::IniFormat).value(kKey).toString();
}

bool setRemovableFolder(const QString& path, QString* error) {
    // The file holds this one setting; it is written whole through the program's own checked
    // write, not through QSettings, whose save follows links and ignores a failed sync.
    const QString file = userSettingsFile();
    QByteArray content;
    if (!path.isEmpty()) {
        const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(path));
        content = "[storage]\nremovableFolder=" + iniQuoted(folder).toUtf8() + "\n";
    }
    QString cause;
    if (hasControlCharacters(path)) {
        cause = QStringLiteral("в имени папки управляющие символы");
    } else if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        cause = QStringLiteral("не удалось создать папку");
    } else {
        const WriteResult written = writeFileSafely(file, content, WriteMode::Replace);
        if (written.ok)
            return true;
        cause = written.cause;
    }
    if (error)
        *error = QStringLiteral("Не удалось записать файл настроек\n%1\n%2")
                     .arg(QDir::toNativeSeparators(file), cause);
    return false;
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
