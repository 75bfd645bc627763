#pragma once

#include <QMap>
#include <QString>

#include "common/status.h"

namespace kelvo {

// The user's own settings, kept between runs in ~/.config/KELVO/kelvo-archive.conf (an INI
// file the program writes itself, through its checked write).
struct UserSettings {
    // The folder that stands for drive A: (empty: not chosen yet).
    QString removableFolder;
    // The device chosen for each of COM1..COM4 ("COM1" -> "/dev/serial/by-id/..."); a port
    // without one stands for /dev/ttyS0../dev/ttyS3.
    QMap<QString, QString> portDevices;
};

QString userSettingsFile();
UserSettings readUserSettings();
// On the disk when this returns Ok; StorageFailed with a message otherwise.
Status writeUserSettings(const UserSettings& settings);

} // namespace kelvo
