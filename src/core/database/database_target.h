// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kelvo {

// The database beside the data files is this file in the data folder unless chosen otherwise.
inline const QString kDatabaseFileName = QStringLiteral("archive.sqlite3");

// Which archive database the program writes into and reads from.
struct DatabaseTarget {
    bool off = false;
    // The database file, or the connection URI of a PostgreSQL database; empty when off.
    QString path;
    // How long a SQLite file locked by another writer is waited for before a write fails.
    int busyWaitMs = 5000;

    bool isPostgres() const;
};

// The choice as the user gives it (--database, KELVO_DATABASE, the settings page): "none" or
// "off" turns the database off, an empty text means "not chosen here", a "postgresql://" URI
// names a PostgreSQL database, anything else names the database file (relative to the current
// folder).
// The first non-empty of `option`, `environment` and `setting` wins; with none, the default
// database of `dataFolder`.
DatabaseTarget chooseDatabase(const QString& option, const QString& environment,
                              const QString& setting, const QString& dataFolder);

// The database as the program's start found it chosen: by the environment (KELVO_DATABASE)
// and by the settings page.
struct DatabaseChoice {
    QString environment;
    // Whether the environment has the variable at all, empty or not.
    bool environmentSet = false;
    QString setting;

    // The database of `dataFolder` with a command's `option` first (see chooseDatabase).
    DatabaseTarget target(const QString& dataFolder, const QString& option = {}) const {
        return chooseDatabase(option, environment, setting, dataFolder);
    }
};

// True for the words that turn the database off.
bool isDatabaseOffWord(const QString& text);

} // namespace kelvo
