// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "cli_arguments.h"
#include "database/archive_database.h"
#include "database/database_target.h"

namespace kelvo::cli {

inline const QString kDatabaseOptionName = QStringLiteral("database");
inline const QString kMeterOption = QStringLiteral("meter");

// The database of a command: --database, then KELVO_DATABASE, then the settings page's
// choice, then the default in `dataFolder`.
DatabaseTarget commandDatabase(const Arguments& args, const DatabaseChoice& database,
                               const QString& dataFolder);

// An empty --database names nothing, and a PostgreSQL URI that cannot be read or carries a
// password (from --database, KELVO_DATABASE or the settings) is refused: false with the usage
// message. `used` is false where the command will not reach the database (a read without
// --save): then only the option's own text is looked at.
bool databaseOptionValid(const Arguments& args, const DatabaseChoice& database, QString& error,
                         bool used = true);

// The database opened, or null with its message printed on stderr.
std::shared_ptr<ArchiveDatabase> openCommandDatabase(const DatabaseTarget& target);

// The database a command reads from, opened; null (with the message printed) when it is off or
// does not open.
std::shared_ptr<ArchiveDatabase> openChosenDatabase(const Arguments& args,
                                                    const DatabaseChoice& database,
                                                    const QString& dataFolder);

// --meter N: a meter number, required; false with the usage message.
bool meterOption(const Arguments& args, int& meter, QString& error);

} // namespace kelvo::cli
