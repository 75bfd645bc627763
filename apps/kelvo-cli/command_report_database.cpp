// SPDX-License-Identifier: GPL-3.0-or-later
// kelvo-cli report --meter: the report forms of a data file, over one meter's records in the
// archive database.
#include "cli_database.h"
#include "cli_output.h"
#include "commands.h"
#include "database/stored_archive.h"
#include "messages/status_messages.h"
#include "report_output.h"
#include "reports/report_assembly.h"
#include "storage/data_folder.h"

namespace kelvo::cli {
namespace {

// The meter and the days asked for; false with the usage message.
bool storedReportQuery(const Arguments& args, StoredRecordsQuery& query, QString& error) {
    // The meter and both ends of the range are read first. A bad value in any of them stops the
    // check with that option's message.
    if (!meterOption(args, query.meter, error) ||
        !dateOption(args, QStringLiteral("from"), query.from, error) ||
        !dateOption(args, QStringLiteral("to"), query.to, error))
        return false;
    // The range is required here, unlike the file report, which falls back on the dates of its
    // records.
    if (!query.from.isValid() || !query.to.isValid()) {
        error = QStringLiteral("нужны параметры --from и --to");
        return false;
    }
    // Equal dates are allowed and give a one-day report.
    if (query.to < query.from) {
        error = QStringLiteral("--to раньше --from");
        return false;
    }
    query.hourly = args.has(QStringLiteral("hourly"));
    return true;
}

} // namespace

int runDatabaseReport(const Arguments& args, StopSignals& stop,
                      const Configuration& configuration) {
    QString error;
    StoredRecordsQuery query;
    // The database and query options are checked before the positional word and --pdf, so their
    // messages come first.
    if (!databaseOptionValid(args, configuration.database, error) ||
        !storedReportQuery(args, query, error))
        return usageError(error);
    if (!args.positional.isEmpty())
        return usageError(QStringLiteral("лишний аргумент %1").arg(args.positional.first()));
    if (!args.has(QStringLiteral("pdf")))
        return usageError(QStringLiteral("нужен параметр --pdf"));
    const QString pdf = args.value(QStringLiteral("pdf"));
    const QString dataFolder = resolveDataFolder(args.value(QStringLiteral("data-dir")));
    const DatabaseTarget target = commandDatabase(args, configuration.database, dataFolder);
    // The PDF path is checked against the database's own path, just as file reports check it
    // against their input file.
    if (const int refused = outputPathError(pdf, target.path, QStringLiteral("pdf")))
        return refused;

    const std::shared_ptr<ArchiveDatabase> database =
        openChosenDatabase(args, configuration.database, dataFolder);
    if (!database)
        return kExitFailure;
    // The records are fetched only after the output path has been accepted.
    const Result<StoredArchive> stored = storedArchive(*database, query);
    if (!stored.ok()) {
        printLine(statusMessage(stored.status).text);
        return kExitFailure;
    }
    if (stop.stopped())
        return interrupted();
    const StoredArchive& archive = stored.value;
    ReportChoice choice;
    // The report spans the asked range, and on hourly data it covers every date the stored archive
    // returned.
    choice.from = query.from;
    choice.to = query.to;
    choice.days = archive.hourlyDates;
    return writeArchiveReport(archive.records, archive.header,
                              archiveDescription(dataFolder, query.meter), choice, pdf, stop);
}

} // namespace kelvo::cli
