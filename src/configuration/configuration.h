// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>

#include "database/database_target.h"
#include "link/link_limits.h"
#include "link/port_table.h"
#include "storage/user_settings.h"

namespace kelvo {

// Everything a program takes from outside at start: the environment and the user's settings
// file, each read once in main. The parts are handed on as values to whoever needs them.
struct Configuration {
    // What the port names stand for: KELVO_PORTS over the ports chosen in the settings.
    PortTable ports;
    // The data folder of a run that names none: the folder "Data" where the program started,
    // or in the home folder.
    QString dataFolder;
    // The archive database: KELVO_DATABASE, then the settings page's choice.
    DatabaseChoice database;
    // The card reader KELVO_CARD names (a parallel port device or a folder of card images);
    // empty for the machine's parallel ports.
    QString cardReader;
    LinkLimits limits;
    // Why the settings file could not serve (the defaults did); empty when it could.
    QString settingsProblem;
};

// The configuration of `environment` and `settings`, for a program started in `startFolder`.
Configuration configurationFrom(const QProcessEnvironment& environment,
                                const UserSettings& settings, const QString& startFolder);

// The program's own: the process's environment and the settings file, in the current folder.
Configuration readConfiguration();

// KELVO_PORTS's mappings ("COM1=/dev/pts/3,COM2=socket://10.0.0.7:4001"): anything that is no
// NAME=DEVICE is passed over, and the blanks around either side go.
QList<PortTable::Mapping> portMappings(const QString& text);

} // namespace kelvo
