// kelvo-cli card: the memory card in its reader (a parallel port or a card folder).
#include <atomic>
#include <cstdio>

#include <QDateTime>

#include "card/card_access.h"
#include "cli_output.h"
#include "commands.h"
#include "record_lines.h"
#include "save_reading.h"
#include "session/archive_session.h"
#include "sim/card_drivers.h"

namespace kelvo::cli {
namespace {

const QString kReaderOption = QStringLiteral("reader");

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
    std::fprintf(stderr, "В ячейке %d нет данных\n", chip);
    return kExitFailure;
}

// The chip named by the one positional word: false with the usage error printed.
bool chipArgument(const Arguments& args, int& chip, int& exitCode) {
    if (args.positional.size() != 1) {
        exitCode = usageError(args.positional.isEmpty()
                                  ? QStringLiteral("не указан номер ячейки")
                                  : QStringLiteral("лишний аргумент %1").arg(args.positional[1]));
        return false;
    }
    bool ok = false;
    chip = args.positional.first().toInt(&ok);
    if (!ok || chip < kFirstChip || chip > kLastChip) {
        exitCode = usageError(
            QStringLiteral("номер ячейки должен быть от %1 до %2").arg(kFirstChip).arg(kLastChip));
        return false;
    }
    return true;
}

int printScan(const ReaderScan& found) {
    std::printf("%s\n%s\n", qPrintable(found.scan.summaryText()),
                qPrintable(escapedText(found.reader.portText)));
    for (const ScannedCell& cell : found.scan.listed())
        std::printf("%d\t%s\n", cell.chip, qPrintable(escapedText(cell.itemText)));
    return found.scan.found() ? kExitOk : kExitFailure;
}

int readChip(const ReaderScan& found, int chip, const Arguments& args, StopSignals& stop) {
    const ScannedCell* cell = found.scan.cell(chip);
    if (!cell || cell->kind != CellKind::Data)
        return noDataIn(chip);
    ActiveReader reader(found.reader, makeCardDriver);
    if (!reader.active())
        return driverUnavailable(reader.failure());
    std::atomic<bool> stopped{false};
    stop.setHandler([&stopped] { stopped = true; });
    CellImage image(kCellSize);
    reader.bus().raiseLines(BusPause::BeforeTransaction);
    const bool completed =
        reader.bus().readCell(chip, kCellSize, image.data(), [&stopped](int) { return !stopped; });
    stop.setHandler({});
    if (!completed) {
        std::fprintf(stderr, "Прервано.\n");
        return kExitInterrupted;
    }
    if (!reader.failure().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(escapedText(reader.failure())));
        return kExitFailure;
    }
    ArchiveSession session;
    session.importCardCell(image, args.has(QStringLiteral("daily")), QDateTime::currentDateTime());
    const int kind = session.archiveKind();
    std::printf("%s\n", kRecordColumns);
    printRecords(session.records());
    std::fflush(stdout);
    std::fprintf(stderr, "Считано %d строк.\n", int(session.records().size()));
    if (!args.has(QStringLiteral("save")))
        return kExitOk;
    return saveReading(session.header(), session.records(), kind,
                       args.value(QStringLiteral("data-dir")));
}

int clearChips(const ReaderScan& found, const QList<int>& chips) {
    ActiveReader reader(found.reader, makeCardDriver);
    if (!reader.active())
        return driverUnavailable(reader.failure());
    for (int chip : chips) {
        QString failure;
        if (!clearCell(reader, chip, failure)) {
            std::fprintf(stderr, "%s\n", qPrintable(escapedText(failure)));
            return kExitFailure;
        }
    }
    return kExitOk;
}

bool isListed(const CardScan& scan, int chip) {
    const ScannedCell* cell = scan.cell(chip);
    return cell && !cell->itemText.isEmpty();
}

} // namespace

int runCard(const QStringList& words, StopSignals& stop) {
    if (words.isEmpty())
        return usageError(QStringLiteral("не указано действие с картой"));
    const QString action = words.first();
    QList<OptionSpec> options{{kReaderOption}};
    if (action == QLatin1String("read"))
        options << OptionSpec{QStringLiteral("daily"), false}
                << OptionSpec{QStringLiteral("save"), false}
                << OptionSpec{QStringLiteral("data-dir")};
    else if (action == QLatin1String("clear-all"))
        options << OptionSpec{QStringLiteral("yes"), false};
    else if (action != QLatin1String("scan") && action != QLatin1String("clear"))
        return usageError(QStringLiteral("неизвестное действие с картой %1").arg(action));
    Arguments args;
    QString error;
    if (!parseArguments(words.mid(1), options, args, error))
        return usageError(error);
    int chip = 0;
    int exitCode = kExitOk;
    const bool takesChip = action == QLatin1String("read") || action == QLatin1String("clear");
    if (takesChip && !chipArgument(args, chip, exitCode))
        return exitCode;
    if (!takesChip && !args.positional.isEmpty())
        return usageError(QStringLiteral("лишний аргумент %1").arg(args.positional.first()));
    if (args.has(QStringLiteral("data-dir")) && !args.has(QStringLiteral("save")))
        return usageError(QStringLiteral("--data-dir только вместе с --save"));
    if (action == QLatin1String("clear-all") && !args.has(QStringLiteral("yes")))
        return usageError(QStringLiteral("очистка всей карты требует --yes"));

    const ReaderScan found =
        scanReaders(cardReadersToTry(args.value(kReaderOption)), makeCardDriver);
    if (!found.activated)
        return driverUnavailable(found.failure);
    if (action == QLatin1String("scan"))
        return printScan(found);
    if (action == QLatin1String("read"))
        return readChip(found, chip, args, stop);
    if (action == QLatin1String("clear")) {
        if (!isListed(found.scan, chip))
            return noDataIn(chip);
        return clearChips(found, {chip});
    }
    QList<int> listed;
    for (const ScannedCell& cell : found.scan.listed())
        listed << cell.chip;
    return clearChips(found, listed);
}

} // namespace kelvo::cli
