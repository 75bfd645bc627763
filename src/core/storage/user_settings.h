#pragma once

#include <QByteArrayView>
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
    // The time limit for one byte chosen for a port, in milliseconds ("COM2" -> 800); a port
    // without one takes its own (500 ms on the network, 150 ms local).
    QMap<QString, int> portByteTimeouts;
    // The archive database: empty for the default (SQLite in the data folder), "off", or the
    // database file's path (see chooseDatabase).
    QString database;
};

// A settings file of a few lines; one larger is not the program's and is never read whole.
constexpr qsizetype kLargestSettingsFile = 1024 * 1024;

QString userSettingsFile();
// The settings in the file; the defaults (nothing chosen) when there is none, and also when
// the file cannot serve: anything but a regular file (never opened so that it could block) or
// one larger than kLargestSettingsFile. `problem` (when given) then says so, for a line on
// stderr or a note in the status bar.
UserSettings readUserSettings(QString* problem = nullptr);
// The settings in an INI text as the program (or QSettings) writes it.
UserSettings decodeUserSettings(QByteArrayView text);
// On the disk when this returns Ok; StorageFailed with a message otherwise. A file that
// readUserSettings would not read is never written over.
Status writeUserSettings(const UserSettings& settings);

} // namespace kelvo
