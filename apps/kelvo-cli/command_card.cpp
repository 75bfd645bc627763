// kelvo-cli card: the memory card in its reader (a parallel port or a card folder).
#include <cstdio>
#include <functional>

#include <QDateTime>
#include <QEventLoop>

#include "card/card_session.h"
#include "cli_database.h"
#include "cli_output.h"
#include "commands.h"
#include "messages/status_messages.h"
#include "record_lines.h"
#include "save_reading.h"
#include "session/archive_session.h"

namespace kelvo::cli {
namespace {

// Name of the option whose value overrides configuration.cardReader.
const QString kReaderOption = QStringLiteral("reader");

// The message's line breaks become spaces so it stays on one line; a non-empty cause follows
// escaped on a line of its own. The exit code is always kExitFailure.
int driverUnavailable(const QString& cause) {
    std::fprintf(
        stderr, "%s\n",
        qPrintable(
            QString(kDriverUnavailableMessage).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    if (!cause.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(escapedText(cause)));
    return kExitFailure;
}

int noDataIn(int chip) {
    std::fprintf(stderr, "%s\n", qPrintable(noCellDataMessage(chip)));
    return kExitFailure;
}

// The chip named by the one positional word: false with the usage error printed.
bool chipArgument(const Arguments& args, int& chip, int& exitCode) {
    // Exactly one positional word; with two or more, the second is named as the extra one.
    if (args.positional.size() != 1) {
        exitCode = usageError(args.positional.isEmpty()
                                  ? QStringLiteral("не указан номер ячейки")
                                  : QStringLiteral("лишний аргумент %1").arg(args.positional[1]));
        return false;
    }
    bool ok = false;
    // Text that is not a whole number gives ok false; the chip must lie between kFirstChip and
    // kLastChip, both included.
    chip = args.positional.first().toInt(&ok);
    if (!ok || chip < kFirstChip || chip > kLastChip) {
        exitCode = usageError(
            QStringLiteral("номер ячейки должен быть от %1 до %2").arg(kFirstChip).arg(kLastChip));
        return false;
    }
    return true;
}

// Prints the scan summary, then the reader's port, then "chip TAB item" for each listed cell; exit
// 1 when the scan found nothing.
int printScan(const ReaderScan& found) {
    std::printf("%s\n%s\n", qPrintable(found.scan.summaryText()),
                qPrintable(escapedText(found.reader.portText)));
    for (const ScannedCell& cell : found.scan.listed())
        std::printf("%d\t%s\n", cell.chip, qPrintable(escapedText(cell.itemText)));
    return found.scan.found() ? kExitOk : kExitFailure;
}

// Starts an operation of the session and waits for its result, which `finished` carries.
template <class T>
T awaitResult(CardSession& session, void (CardSession::*finished)(const T&),
              const std::function<bool()>& start) {
    // If start() returns false the loop never runs and the default-constructed T is returned.
    T result{};
    QEventLoop loop;
    // The loop is the context object, so the connection goes away with the loop when this function
    // returns.
    QObject::connect(&session, finished, &loop, [&](const T& value) {
        result = value;
        loop.quit();
    });
    if (start())
        loop.exec();
    return result;
}

// Exit 1 with the message of a failed card operation.
int cardFailure(const Status& status) {
    // An unavailable card goes through driverUnavailable, with the status text as the cause line.
    if (status == StatusCode::CardUnavailable)
        return driverUnavailable(statusMessage(status).text);
    std::fprintf(stderr, "%s\n", qPrintable(escapedText(statusMessage(status).text)));
    return kExitFailure;
}

int readChip(CardSession& session, int chip, const Arguments& args, StopSignals& stop,
             const DatabaseChoice& database) {
    // Relies on the scan runCard made before: a chip without data fails with exit 1 before any
    // read starts.
    if (!session.lastScan().scan.holdsData(chip))
        return noDataIn(chip);
    const CellReadResult read = awaitResult(session, &CardSession::cellRead, [&] {
        const bool started = session.readCell(chip);
        // Only now: the read clears what a stop before it asked for.
        stop.setHandler([&session] { session.cancel(); });
        return started;
    });
    // The handler is dropped after the wait so that a later stop signal no longer calls cancel on
    // this session.
    stop.setHandler({});
    if (read.status == StatusCode::Cancelled)
        return interrupted();
    if (!read.ok())
        return cardFailure(read.status);
    ArchiveSession archive;
    // The --daily flag and the current time go into the import of the cell.
    archive.importCardCell(read.value, args.has(QStringLiteral("daily")),
                           QDateTime::currentDateTime());
    const int kind = archive.archiveKind();
    std::printf("%s\n", kRecordColumns);
    printRecords(archive.records());
    // stdout is flushed before the count goes to stderr, so on a terminal the records appear
    // before the count.
    std::fflush(stdout);
    std::fprintf(stderr, "Считано %d строк.\n", int(archive.records().size()));
    // Without --save the command ends after printing; the records are not stored.
    if (!args.has(QStringLiteral("save")))
        return kExitOk;
    return saveReading(archive.header(), archive.records(), kind, args, database, ReadSource::Card,
                       &archive.rawBlocks());
}

// Waits for the cleared signal of the operation that start began; a failed status goes through
// cardFailure.
int finishClear(CardSession& session, const std::function<bool()>& start) {
    const Status cleared = awaitResult(session, &CardSession::cleared, start);
    return cleared.ok() ? kExitOk : cardFailure(cleared);
}

// A cell with an empty item text counts as not listed, so clear refuses it as holding no data.
bool isListed(const CardScan& scan, int chip) {
    const ScannedCell* cell = scan.cell(chip);
    return cell && !cell->itemText.isEmpty();
}

} // namespace

int runCard(const Arguments& args, StopSignals& stop, const Configuration& configuration) {
    const QString& action = args.action;
    QString error;
    int chip = 0;
    int exitCode = kExitOk;
    // read and clear take a chip number; the other actions take no positional word.
    const bool takesChip = action == QLatin1String("read") || action == QLatin1String("clear");
    if (takesChip && !chipArgument(args, chip, exitCode))
        return exitCode;
    if (!takesChip && !args.positional.isEmpty())
        return usageError(QStringLiteral("лишний аргумент %1").arg(args.positional.first()));
    // --data-dir and --database matter only when the reading is saved, so either one without
    // --save is a usage error.
    if (args.has(QStringLiteral("data-dir")) && !args.has(QStringLiteral("save")))
        return usageError(QStringLiteral("--data-dir только вместе с --save"));
    if (args.has(kDatabaseOptionName) && !args.has(QStringLiteral("save")))
        return usageError(QStringLiteral("--database только вместе с --save"));
    if (!databaseOptionValid(args, configuration.database, error, args.has(QStringLiteral("save"))))
        return usageError(error);
    // Clearing the whole card needs the explicit --yes confirmation.
    if (action == QLatin1String("clear-all") && !args.has(QStringLiteral("yes")))
        return usageError(QStringLiteral("очистка всей карты требует --yes"));

    // --reader first, then the reader the environment names.
    const QString option = args.value(kReaderOption);
    const QString reader = option.isEmpty() ? configuration.cardReader : option;
    CardSession session;
    // The scan runs for every action: readChip depends on lastScan, and clear checks the listed
    // cells.
    const ReaderScan found =
        awaitResult(session, &CardSession::scanned, [&] { return session.scan(reader); });
    // A failed scan is reported as an unavailable driver, with the status text as the cause.
    if (!found.status.ok())
        return driverUnavailable(statusMessage(found.status).text);
    if (action == QLatin1String("scan"))
        return printScan(found);
    if (action == QLatin1String("read"))
        return readChip(session, chip, args, stop, configuration.database);
    if (action == QLatin1String("clear")) {
        if (!isListed(found.scan, chip))
            return noDataIn(chip);
        return finishClear(session, [&] { return session.clearCell(chip); });
    }
    // An action other than scan, read and clear reaches the clearing of the whole card; clear-all
    // was checked for --yes above.
    return finishClear(session, [&] { return session.clearCard(); });
}

} // namespace kelvo::cli
