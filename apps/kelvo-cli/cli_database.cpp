// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_database.h"

#include "cli_output.h"
#include "database/postgres_address.h"
#include "messages/status_messages.h"

namespace kelvo::cli {

// An absent --database reaches DatabaseChoice::target as an empty text, because Arguments::value
// returns one for a missing key.
DatabaseTarget commandDatabase(const Arguments& args, const DatabaseChoice& database,
                               const QString& dataFolder) {
    return database.target(dataFolder, args.value(kDatabaseOptionName));
}

// "--database=" passes parseArguments as an inline value but leaves an empty text, so it is caught
// here. The URI check resolves the target without a data folder, since only the text matters, and
// targets other than PostgreSQL pass unchecked.
bool databaseOptionValid(const Arguments& args, const DatabaseChoice& database, QString& error,
                         bool used) {
    if (args.has(kDatabaseOptionName) && args.value(kDatabaseOptionName).isEmpty()) {
        error = QStringLiteral("для параметра --database нужно значение");
        return false;
    }
    if (!used)
        return true;
    const DatabaseTarget target = commandDatabase(args, database, QString());
    PostgresAddress address;
    if (!target.isPostgres())
        return true;
    const Status parsed = parsePostgresUri(target.path, address);
    error = statusMessage(parsed).text;
    return parsed.ok();
}

// On failure the status message goes to stderr through printLine, escaped, and an empty pointer is
// returned.
std::shared_ptr<ArchiveDatabase> openCommandDatabase(const DatabaseTarget& target) {
    Result<std::shared_ptr<ArchiveDatabase>> opened = ArchiveDatabase::open(target);
    if (!opened.ok()) {
        printLine(statusMessage(opened.status).text);
        return {};
    }
    return opened.value;
}

std::shared_ptr<ArchiveDatabase> openChosenDatabase(const Arguments& args,
                                                    const DatabaseChoice& database,
                                                    const QString& dataFolder) {
    const DatabaseTarget target = commandDatabase(args, database, dataFolder);
    // When the target is switched off, a note is printed and nothing is opened.
    if (target.off) {
        printLine(QStringLiteral("База данных отключена"));
        return {};
    }
    return openCommandDatabase(target);
}

// An absent option gives 0 with ok false, hence the has() test. "--meter -1" reaches here as "-1"
// once shownAgain restores it, and is refused as negative.
bool meterOption(const Arguments& args, int& meter, QString& error) {
    bool ok = false;
    meter = args.value(kMeterOption).toInt(&ok);
    if (args.has(kMeterOption) && ok && meter >= 0)
        return true;
    error = QStringLiteral("нужен параметр --meter с номером прибора");
    return false;
}

} // namespace kelvo::cli
