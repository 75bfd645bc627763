// SPDX-License-Identifier: GPL-3.0-or-later
#include "database_target.h"

#include <QDir>
#include <QFileInfo>

#include "postgres_address.h"

namespace kelvo {

bool DatabaseTarget::isPostgres() const {
    return !off && isPostgresUri(path);
}

bool isDatabaseOffWord(const QString& text) {
    return text == QLatin1String("none") || text == QLatin1String("off");
}

// The list order is the precedence. For example, an empty option, environment "off" and setting
// "/x.db" give a database that is off. A relative file name is resolved against the current
// folder, while a URI is kept as given.
DatabaseTarget chooseDatabase(const QString& option, const QString& environment,
                              const QString& setting, const QString& dataFolder) {
    for (const QString& chosen : {option, environment, setting}) {
        if (chosen.isEmpty())
            continue;
        if (isDatabaseOffWord(chosen))
            return {true, {}};
        if (isPostgresUri(chosen))
            return {false, chosen};
        return {false, QFileInfo(chosen).absoluteFilePath()};
    }
    return {false, QFileInfo(QDir(dataFolder), kDatabaseFileName).absoluteFilePath()};
}

} // namespace kelvo
