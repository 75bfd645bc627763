#include "user_settings.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "common/control_characters.h"
#include "common/regular_file.h"
#include "link/port_names.h"
#include "safe_write.h"

namespace kelvo {
namespace {

const QString kStorageGroup = QStringLiteral("storage");
const QString kRemovableKey = QStringLiteral("removableFolder");
const QString kDatabaseKey = QStringLiteral("database");
const QString kPortsGroup = QStringLiteral("ports");
const QString kByteTimeoutsGroup = QStringLiteral("byteTimeouts");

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

// A value as QSettings or iniQuoted wrote it: quoted parts keep their blanks, a backslash
// takes the next character as it is, and a ";" outside quotes starts a comment.
QString iniValue(const QString& raw) {
    QString value;
    bool quoted = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char('\\') && i + 1 < raw.size())
            value += raw[++i];
        else if (c == QLatin1Char(';') && !quoted)
            break;
        else
            value += c;
    }
    return raw.contains(QLatin1Char('"')) ? value : value.trimmed();
}

QString tooLargeMessage(const QString& path) {
    return QStringLiteral("Файл настроек больше 1 МБ, он не прочитан: %1")
        .arg(QDir::toNativeSeparators(path));
}

// Why the settings file at `path` is not to be read nor written over; empty when it may be
// (missing included). With `text`, a file that may be read is read into it, bounded as read
// too: the file may grow while it is read.
QString settingsFileProblem(const QString& path, QByteArray* text = nullptr) {
    QFile file;
    switch (openRegularFile(path, file)) {
    case RegularFileOpen::NotRegular:
        return notRegularFileMessage(QDir::toNativeSeparators(path));
    case RegularFileOpen::Opened:
        if (file.size() > kLargestSettingsFile)
            return tooLargeMessage(path);
        if (text) {
            *text = file.read(kLargestSettingsFile + 1);
            if (text->size() > kLargestSettingsFile) {
                text->clear();
                return tooLargeMessage(path);
            }
        }
        return {};
    default:
        return {};
    }
}

} // namespace

QString userSettingsFile() {
    // Where QSettings keeps it, found without a QSettings object: making one reads the file
    // at once, with no bound and blocking on a FIFO. Named explicitly: the file must not depend
    // on how the application object is named.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/KELVO/kelvo-archive.conf");
}

UserSettings decodeUserSettings(QByteArrayView text) {
    UserSettings settings;
    QString section;
    for (const QByteArrayView rawLine : QByteArrayView(text).toByteArray().split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = iniValue(line.mid(equals + 1));
        if (section == kStorageGroup && key == kRemovableKey)
            settings.removableFolder = value;
        else if (section == kStorageGroup && key == kDatabaseKey)
            settings.database = value;
        else if (section == kPortsGroup && comPortNames().contains(key) && !value.isEmpty())
            settings.portDevices.insert(key, value);
        else if (section == kByteTimeoutsGroup && comPortNames().contains(key) &&
                 isByteTimeout(value.toInt()))
            settings.portByteTimeouts.insert(key, value.toInt());
    }
    return settings;
}

UserSettings readUserSettings(QString* problem) {
    QByteArray text;
    const QString cause = settingsFileProblem(userSettingsFile(), &text);
    if (cause.isEmpty())
        return decodeUserSettings(text);
    if (problem)
        *problem = cause;
    return {};
}

Status writeUserSettings(const UserSettings& settings) {
    // Written whole through the program's own checked write, not through QSettings, whose
    // save follows links and ignores a failed sync.
    const QString file = userSettingsFile();
    QString text;
    if (!settings.removableFolder.isEmpty() || !settings.database.isEmpty())
        text += QStringLiteral("[%1]\n").arg(kStorageGroup);
    if (!settings.removableFolder.isEmpty())
        text += QStringLiteral("%1=%2\n").arg(kRemovableKey, iniQuoted(settings.removableFolder));
    if (!settings.database.isEmpty())
        text += QStringLiteral("%1=%2\n").arg(kDatabaseKey, iniQuoted(settings.database));
    if (!settings.portDevices.isEmpty()) {
        text += QStringLiteral("[ports]\n");
        for (auto port = settings.portDevices.begin(); port != settings.portDevices.end(); ++port)
            text += QStringLiteral("%1=%2\n").arg(port.key(), iniQuoted(port.value()));
    }
    if (!settings.portByteTimeouts.isEmpty()) {
        text += QStringLiteral("[%1]\n").arg(kByteTimeoutsGroup);
        for (auto port = settings.portByteTimeouts.begin(); port != settings.portByteTimeouts.end();
             ++port)
            text += QStringLiteral("%1=%2\n").arg(port.key()).arg(port.value());
    }
    const auto refused = [&](const QString& cause, Problem reason = Problem::None) {
        return Status{
            StatusCode::StorageFailed, Problem::SettingsNotWritten, file, {}, cause, reason};
    };
    const QStringList values = QStringList(settings.portDevices.values())
                               << settings.removableFolder << settings.database;
    if (std::any_of(values.begin(), values.end(), hasControlCharacters))
        return refused({}, Problem::ControlCharactersInPath);
    if (const QString unusable = settingsFileProblem(file); !unusable.isEmpty())
        return refused(unusable);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return refused({}, Problem::FolderNotMade);
    const Status written = writeFileSafely(file, text.toUtf8(), WriteMode::Replace);
    return written.ok() ? written : written.as(Problem::SettingsNotWritten);
}

} // namespace kelvo
