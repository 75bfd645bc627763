/*
 * Writes a PDF report for one data file. With --current this is the current-readings report built
 * from the file's header. Otherwise it is an archive report over a choice of days. An hourly
 * archive takes its days from --dates, and each of those must be one of the file's own dates. A
 * daily archive takes a --from/--to range, which by default runs from the first record's date to
 * the last. Option conflicts and the PDF path are checked before the file is loaded, and the stop
 * signal is checked after the load.
 */
#include <cstdio>

#include "cli_output.h"
#include "commands.h"
#include "common/date_text.h"
#include "common/read_time.h"
#include "messages/status_messages.h"
#include "protocol/archive_kind.h"
#include "report_output.h"
#include "reports/report_assembly.h"
#include "reports/report_selection.h"
#include "storage/data_file_io.h"
#include "storage/data_folder.h"

namespace kelvo::cli {
namespace {

// The days of "--dates a,b,...", each one a date the file holds; false with the usage message.
bool daysOption(const Arguments& args, const QStringList& fileDates, QStringList& days,
                QString& error) {
    // Without --dates every date the file holds is chosen.
    if (!args.has(QStringLiteral("dates"))) {
        days = fileDates;
        return true;
    }
    const QStringList wanted = args.value(QStringLiteral("dates")).split(QLatin1Char(','));
    for (const QString& date : wanted) {
        // A date passes only if it parses and appears, written exactly the same way, among the
        // file's dates. The first one that fails ends the check with its own message.
        if (!parseDateText(date).isValid()) {
            error = QStringLiteral("--dates: даты должны быть дд.мм.гггг через запятую");
            return false;
        }
        if (!fileDates.contains(date)) {
            error = QStringLiteral("--dates: в файле нет даты %1").arg(date);
            return false;
        }
    }
    days = ticked(fileDates, wanted);
    return true;
}

// The dates a daily report spans: those given, else the first and the last record's. A file
// without records spans the day it was read.
bool dailyDates(const Arguments& args, const StoredArchive& archive, ReportChoice& choice,
                QString& error) {
    // The read date stands in for both ends when the file has no records.
    const QDate readDate = readTimeParts(archive.header.readTime).date;
    choice.from =
        archive.records.empty() ? readDate : parseDateText(archive.records.front()->dateText);
    choice.to =
        archive.records.empty() ? readDate : parseDateText(archive.records.back()->dateText);
    return dateOption(args, QStringLiteral("from"), choice.from, error) &&
           dateOption(args, QStringLiteral("to"), choice.to, error);
}

} // namespace

int runReport(const Arguments& args, StopSignals& stop, const Configuration& /*configuration*/) {
    if (args.positional.size() != 1)
        return fileArgumentError(args);
    const QString pdf = args.value(QStringLiteral("pdf"));
    if (!args.has(QStringLiteral("pdf")))
        return usageError(QStringLiteral("нужен параметр --pdf"));
    const bool current = args.has(QStringLiteral("current"));
    const bool rangeGiven = args.has(QStringLiteral("from")) || args.has(QStringLiteral("to"));
    const bool daysGiven = args.has(QStringLiteral("dates"));
    // --current reports on the header alone, so any choice of days is a usage error.
    if (current && (rangeGiven || daysGiven))
        return usageError(QStringLiteral("--current без --from, --to и --dates"));

    // The PDF path is checked against the input file's path. A nonzero result is itself the exit
    // code.
    if (const int refused = outputPathError(pdf, args.positional.first(), QStringLiteral("pdf")))
        return refused;

    Result<StoredArchive> loaded = loadArchive(args.positional.first());
    if (!loaded.ok()) {
        printLine(statusMessage(loaded.status).text);
        return kExitFailure;
    }
    // The load may take time, so a stop asked for meanwhile ends the command before any drawing.
    if (stop.stopped())
        return interrupted();
    const StoredArchive& archive = loaded.value;
    if (current)
        return writeCurrentReadingsReport(archive.header, pdf, stop);

    ReportChoice choice;
    QString error;
    // Hourly archives are chosen by days, daily ones by a range. The option that belongs to the
    // other kind is refused.
    if (isHourlyKind(archive.header.archiveKind)) {
        if (rangeGiven)
            return usageError(QStringLiteral("--from и --to только для суточного архива"));
        if (!daysOption(args, archive.hourlyDates, choice.days, error))
            return usageError(error);
    } else {
        if (daysGiven)
            return usageError(QStringLiteral("--dates только для почасового архива"));
        if (!dailyDates(args, archive, choice, error))
            return usageError(error);
    }
    // The address and owner for the report come from the data folder's description of the file's
    // meter.
    const ReportDescription description = archiveDescription(
        resolveDataFolder(args.value(QStringLiteral("data-dir"))), archive.header.meterNumber);
    return writeArchiveReport(archive.records, archive.header, description, choice, pdf, stop);
}

} // namespace kelvo::cli
