// SPDX-License-Identifier: GPL-3.0-or-later
// kelvo-cli db: the archive database beside the data files.
#include <unistd.h>

#include <cstdio>

#include <QDir>

#include "cli_database.h"
#include "cli_output.h"
#include "commands.h"
#include "common/date_text.h"
#include "common/number_text.h"
#include "common/read_time.h"
#include "database/archive_import.h"
#include "database/archive_queries.h"
#include "keeping/import_into_database.h"
#include "messages/status_messages.h"
#include "record_lines.h"
#include "storage/data_folder.h"

namespace kelvo::cli {
namespace {

// Shared by every db action that resolves the data folder.
const QString kDataDirOption = QStringLiteral("data-dir");

// Opens the database that the options and the configuration choose in the resolved data folder;
// callers treat a null result as exit 1.
std::shared_ptr<ArchiveDatabase> commandDatabaseOpened(const Arguments& args,
                                                       const DatabaseChoice& database) {
    return openChosenDatabase(args, database, resolveDataFolder(args.value(kDataDirOption)));
}

// The progress of an import on stderr: a bar that redraws itself on a terminal, a line per file
// for a log.
class ImportProgress {
public:
    // Bar mode only when stderr is a terminal.
    ImportProgress() : terminal_(isatty(fileno(stderr)) != 0) {}

    void show(const ImportStep& step) {
        // A skipped file first ends the bar, so that its message starts on a line of its own.
        if (!step.skipped.ok()) {
            endBar();
            printLine(
                QStringLiteral("Пропущен файл %1: %2")
                    .arg(QDir::toNativeSeparators(step.file), statusMessage(step.skipped).text));
        }
        // Not a terminal: one line per step with "done/total" and the escaped path, and no bar.
        if (!terminal_) {
            std::fprintf(stderr, "%lld/%lld %s\n", static_cast<long long>(step.done),
                         static_cast<long long>(step.total),
                         qPrintable(escapedText(QDir::toNativeSeparators(step.file))));
            return;
        }
        constexpr qsizetype kWidth = 40;
        // 5 of 20 files gives 5*40/20 = 10 '#' and 30 '.'; a total of 0 shows a full bar.
        const qsizetype filled = step.total > 0 ? step.done * kWidth / step.total : kWidth;
        // "\r" returns to the start of the line, so each step overwrites the bar; the line stays
        // open until endBar.
        std::fprintf(stderr, "\r[%s%s] %lld/%lld", QByteArray(filled, '#').constData(),
                     QByteArray(kWidth - filled, '.').constData(),
                     static_cast<long long>(step.done), static_cast<long long>(step.total));
        std::fflush(stderr);
        barShown_ = true;
    }

    // Writes the newline only after a bar was shown; calling it again writes nothing.
    void endBar() {
        if (barShown_)
            std::fputc('\n', stderr);
        barShown_ = false;
    }

private:
    bool terminal_;
    bool barShown_ = false;
};

int runImport(const Arguments& args, const DatabaseChoice& database, const StopSignals& stop) {
    const QString dataFolder = resolveDataFolder(args.value(kDataDirOption));
    const DatabaseTarget target = commandDatabase(args, database, dataFolder);
    // A database that is switched off cannot take an import.
    if (target.off) {
        printLine(QStringLiteral("База данных отключена"));
        return kExitFailure;
    }
    QStringList missing;
    // The positional paths, or the data folder when none are given; paths that do not exist are
    // reported and make the exit 1.
    const QStringList files = dataFilesAmong(
        args.positional.isEmpty() ? QStringList{dataFolder} : args.positional, missing);
    for (const QString& path : missing)
        printLine(QStringLiteral("Пропущен файл %1: нет такого файла или папки")
                      .arg(QDir::toNativeSeparators(path)));
    ImportProgress progress;
    const ImportSummary summary = importIntoDatabase(
        target, files, DataFolder(dataFolder),
        [&progress](const ImportStep& step) { progress.show(step); },
        [&stop] { return stop.stopped(); });
    // Ends the bar line before the summary lines follow.
    progress.endBar();
    if (!summary.status.ok())
        printLine(statusMessage(summary.status).text);
    printLine(QStringLiteral("Новых архивов: %1").arg(summary.added));
    // The count of new archives is printed before an interruption is reported.
    if (summary.interrupted)
        return interrupted();
    // Exit 0 only when the import succeeded, skipped no file and every given path existed.
    const bool clean = summary.status.ok() && summary.skipped == 0 && missing.isEmpty();
    return clean ? kExitOk : kExitFailure;
}

int runQuery(const Arguments& args, const DatabaseChoice& choice) {
    StoredRecordsQuery query;
    QString error;
    // --meter, --from and --to are read in that order; the first error is reported.
    if (!meterOption(args, query.meter, error) ||
        !dateOption(args, QStringLiteral("from"), query.from, error) ||
        !dateOption(args, QStringLiteral("to"), query.to, error))
        return usageError(error);
    if (args.has(QStringLiteral("daily")) && args.has(QStringLiteral("hourly")))
        return usageError(QStringLiteral("--daily и --hourly вместе не указываются"));
    // The order of the dates is checked only when both are given and valid.
    if (query.from.isValid() && query.to.isValid() && query.to < query.from)
        return usageError(QStringLiteral("--to раньше --from"));
    // Only --hourly selects hourly records; --daily and the absence of both leave hourly false.
    query.hourly = args.has(QStringLiteral("hourly"));
    const std::shared_ptr<ArchiveDatabase> database = commandDatabaseOpened(args, choice);
    if (!database)
        return kExitFailure;
    const Result<RecordList> records = storedRecords(*database, query);
    if (!records.ok()) {
        printLine(statusMessage(records.status).text);
        return kExitFailure;
    }
    std::printf("%s\n", kRecordColumns);
    printRecords(records.value);
    return kExitOk;
}

// An invalid date prints as an empty field.
QString dateOrEmpty(const QDate& date) {
    return date.isValid() ? dateText(date) : QString();
}

int runMeters(const Arguments& args, const DatabaseChoice& choice) {
    const std::shared_ptr<ArchiveDatabase> database = commandDatabaseOpened(args, choice);
    if (!database)
        return kExitFailure;
    const Result<QList<StoredMeter>> meters = storedMeters(*database);
    if (!meters.ok()) {
        printLine(statusMessage(meters.status).text);
        return kExitFailure;
    }
    // Text fields are escaped so tabs and line breaks cannot split the row; dates and numbers are
    // printed as they are.
    std::printf("number\tvariant\taddress\towner\tfirstDate\tlastDate\treads\n");
    for (const StoredMeter& meter : meters.value)
        std::printf("%d\t%s\t%s\t%s\t%s\t%s\t%lld\n", meter.number,
                    qPrintable(escapedText(meter.variant)), qPrintable(escapedText(meter.address)),
                    qPrintable(escapedText(meter.owner)), qPrintable(dateOrEmpty(meter.firstDate)),
                    qPrintable(dateOrEmpty(meter.lastDate)), static_cast<long long>(meter.reads));
    return kExitOk;
}

// The stored read time printed as date, space, time.
QString readTimeText(double readTime) {
    const ReadTimeParts parts = readTimeParts(readTime);
    return dateText(parts.date) + QLatin1Char(' ') + timeText(parts.time);
}

int runChanges(const Arguments& args, const DatabaseChoice& choice) {
    int meter = 0;
    QString error;
    if (!meterOption(args, meter, error))
        return usageError(error);
    const std::shared_ptr<ArchiveDatabase> database = commandDatabaseOpened(args, choice);
    if (!database)
        return kExitFailure;
    const Result<QList<RecordChange>> changes = recordChanges(*database, meter);
    if (!changes.ok()) {
        printLine(statusMessage(changes.status).text);
        return kExitFailure;
    }
    std::printf("date\thour\tfield\toldValue\tnewValue\toldReadTime\tnewReadTime\n");
    for (const RecordChange& change : changes.value)
        std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\n", qPrintable(dateText(change.date)),
                    qPrintable(change.hour < 0 ? QString() : QString::number(change.hour)),
                    qPrintable(change.field), qPrintable(significantText(change.oldValue)),
                    qPrintable(significantText(change.newValue)),
                    qPrintable(readTimeText(change.oldReadTime)),
                    qPrintable(readTimeText(change.newReadTime)));
    return kExitOk;
}

} // namespace

int runDatabase(const Arguments& args, StopSignals& stop, const Configuration& configuration) {
    const QString& action = args.action;
    const DatabaseChoice& database = configuration.database;
    QString error;
    // The database options are checked before any action.
    if (!databaseOptionValid(args, database, error))
        return usageError(error);
    // Only import takes positional words, as the files or folders to import.
    if (action == QLatin1String("import"))
        return runImport(args, database, stop);
    if (!args.positional.isEmpty())
        return usageError(QStringLiteral("лишний аргумент %1").arg(args.positional.first()));
    if (action == QLatin1String("query"))
        return runQuery(args, database);
    if (action == QLatin1String("meters"))
        return runMeters(args, database);
    // Any other action lists the record changes of the meter that --meter names.
    return runChanges(args, database);
}

} // namespace kelvo::cli
