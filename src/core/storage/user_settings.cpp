#include "user_settings.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "common/control_characters.h"
#include "link/port_names.h"
#include "safe_write.h"

namespace kelvo {
namespace {

const QString kRemovableKey = QStringLiteral("storage/removableFolder");
const QString kPortsGroup = QStringLiteral("ports");

// A value as the INI format quotes it, so that QSettings reads it back unchanged. Control
// characters have no safe form there; they are refused before.
QString iniQuoted(const QString& value) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

} // namespace

QString userSettingsFile() {
    // Where QSettings keeps it (a test may move it). Named explicitly: the file must not
    // depend on how the application object is named.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("KELVO"),
                     QStringLiteral("kelvo-archive"))
        .fileName();
}

UserSettings readUserSettings() {
    QSettings file(userSettingsFile(), QSettings::IniFormat);
    UserSettings settings;
    settings.removableFolder = file.value(kRemovableKey).toString();
    for (const QString& port : comPortNames()) {
        const QString device = file.value(kPortsGroup + QLatin1Char('/') + port).toString();
        if (!device.isEmpty())
            settings.portDevices.insert(port, device);
    }
    return settings;
}

Status writeUserSettings(const UserSettings& settings) {
    // Written whole through the program's own checked write, not through QSettings, whose
    // save follows links and ignores a failed sync.
    const QString file = userSettingsFile();
    QString text;
    if (!settings.removableFolder.isEmpty())
        text += QStringLiteral("[storage]\nremovableFolder=%1\n")
                    .arg(iniQuoted(settings.removableFolder));
    if (!settings.portDevices.isEmpty()) {
        text += QStringLiteral("[ports]\n");
        for (auto port = settings.portDevices.begin(); port != settings.portDevices.end(); ++port)
            text += QStringLiteral("%1=%2\n").arg(port.key(), iniQuoted(port.value()));
    }
    QString cause;
    const QStringList values = QStringList(settings.portDevices.values())
                               << settings.removableFolder;
    if (std::any_of(values.begin(), values.end(), hasControlCharacters)) {
        cause = QStringLiteral("в пути управляющие символы");
    } else if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        cause = QStringLiteral("не удалось создать папку");
    } else {
        const WriteResult written = writeFileSafely(file, text.toUtf8(), WriteMode::Replace);
        if (written.ok)
            return {};
        cause = written.cause;
    }
    return {StatusCode::StorageFailed, QStringLiteral("Не удалось записать файл настроек\n%1\n%2")
                                           .arg(QDir::toNativeSeparators(file), cause)};
}

} // namespace kelvo
