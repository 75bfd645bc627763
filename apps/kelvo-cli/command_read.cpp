/*
 * Checks the read options into an ArchiveRequest and reads that archive from the meter over one
 * port, joining the records already stored in the data folder. It prints the records on stdout,
 * then the reading's notes, and with --save stores the result. All option checks run before
 * anything is printed: the kind and dates first, then the data folder and database pairings, then
 * the port and byte timeout. The column line is flushed before the link is opened, so it reaches
 * stdout ahead of the slow read.
 */
#include <cstdio>

#include "cli_database.h"
#include "cli_link.h"
#include "cli_output.h"
#include "commands.h"
#include "common/date_text.h"
#include "keeping/stored_history_read.h"
#include "protocol/archive_request.h"
#include "record_lines.h"
#include "save_reading.h"
#include "storage/data_folder.h"

namespace kelvo::cli {
namespace {

// --since-last in place of --kind: the daily kind that joins the data folder's records.
bool sinceLastRequest(const Arguments& args, ArchiveRequest& request, QString& error) {
    // --since-last stands for a kind of its own, so naming a kind as well is a conflict.
    if (args.has(QStringLiteral("kind"))) {
        error = QStringLiteral("--since-last вместо --kind, не вместе с ним");
        return false;
    }
    if (args.has(QStringLiteral("from")) || args.has(QStringLiteral("to"))) {
        error = QStringLiteral("--from и --to только для вида 2");
        return false;
    }
    request.kind = kDailySinceLastRead;
    // The kind is fixed here, and of the dates only --today is read.
    return dateOption(args, QStringLiteral("today"), request.today, error);
}

// Checks the options of a read; false with the usage message.
bool readRequest(const Arguments& args, ArchiveRequest& request, QString& error) {
    if (args.has(QStringLiteral("since-last")))
        return sinceLastRequest(args, request, error);
    bool ok = false;
    request.kind = args.value(QStringLiteral("kind")).toInt(&ok);
    // Kinds 0 to 7 get past this check. The card-data kind is then refused on its own, so that it
    // gets a message naming the card.
    if (!args.has(QStringLiteral("kind")) || !ok || request.kind < 0 || request.kind > 7) {
        error = QStringLiteral("нужен параметр --kind от 0 до 6");
        return false;
    }
    if (request.kind == kCardData) {
        error = QStringLiteral("вид 7 (данные из карты ZK) читается не с прибора");
        return false;
    }
    const bool interval = args.has(QStringLiteral("from")) || args.has(QStringLiteral("to"));
    // The interval kind needs --from; --to may be left out.
    if (request.kind == kDailyInterval && !args.has(QStringLiteral("from"))) {
        error = QStringLiteral("для вида 2 нужен параметр --from");
        return false;
    }
    if (request.kind != kDailyInterval && interval) {
        error = QStringLiteral("--from и --to только для вида 2");
        return false;
    }
    if (!dateOption(args, QStringLiteral("from"), request.from, error) ||
        !dateOption(args, QStringLiteral("to"), request.to, error) ||
        !dateOption(args, QStringLiteral("today"), request.today, error))
        return false;
    // Without --to the interval is the single day of --from.
    if (!args.has(QStringLiteral("to")))
        request.to = request.from;
    return true;
}

} // namespace

int runRead(const Arguments& args, StopSignals& stop, const Configuration& configuration) {
    if (!args.positional.isEmpty())
        return usageError(QStringLiteral("лишний аргумент %1").arg(args.positional.first()));
    QString error;
    ArchiveRequest request;
    int exitCode = kExitOk;
    if (!readRequest(args, request, error))
        return usageError(error);
    const bool save = args.has(QStringLiteral("save"));
    // A read since the last one finds the earlier reads in the data folder.
    if (args.has(QStringLiteral("data-dir")) && !save && request.kind != kDailySinceLastRead)
        return usageError(QStringLiteral("--data-dir только вместе с --save или --since-last"));
    if (args.has(kDatabaseOptionName) && !save)
        return usageError(QStringLiteral("--database только вместе с --save"));
    // The save flag is passed along so that the database option is checked for the save that uses
    // it.
    if (!databaseOptionValid(args, configuration.database, error, save))
        return usageError(error);
    int byteTimeoutMs = 0;
    PortSpec port;
    if (!requirePort(args, configuration.ports, port, exitCode) ||
        !byteTimeoutOption(args, byteTimeoutMs, exitCode))
        return exitCode;

    std::printf("%s\n", kRecordColumns);
    std::fflush(stdout);
    CliLink cli(stop, configuration.limits);
    cli.link().setByteTimeoutOverride(byteTimeoutMs);
    const DataFolder folder(resolveDataFolder(args.value(QStringLiteral("data-dir"))));
    // An empty MeterHeader is passed in, and the reading carries back the header it read.
    const ArchiveReading reading =
        readJoiningStoredHistory(cli.link(), port, request, MeterHeader{}, storedHistoryOf(folder));
    // Progress output is finished before the records go to stdout.
    cli.finishProgress();
    printRecords(reading.records);
    std::fflush(stdout);
    for (const QString& note : reading.notes)
        printLine(note);
    // The count is printed only when both the header and the archive were read.
    if (reading.headerRead && reading.archiveRead)
        std::fprintf(stderr, "Считано %d строк.\n", int(reading.records.size()));
    const int readCode = exitCodeFor(reading.status);
    if (!save)
        return readCode;
    // A read that broke off still saves what it brought; its own exit code then stands.
    const int saveCode = saveReading(reading.header, reading.records, request.kind, args,
                                     configuration.database, ReadSource::Port, &reading.rawBlocks);
    // A read error keeps its own code over the save's. For example, an interrupted read gives 130
    // even when the save then succeeds with 0.
    return readCode != kExitOk ? readCode : saveCode;
}

} // namespace kelvo::cli
