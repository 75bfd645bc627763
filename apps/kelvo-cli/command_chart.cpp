/*
 * Prints one quantity of a stored archive as a tab-separated table on stdout, and with --png,
 * --svg or --pdf also writes it as an image. runChart checks the arguments and the image path,
 * loads the file, builds the data table of one hourly page (or of the whole archive for other
 * kinds), narrows it to the --rows range, then derives the chart series and prints a label column
 * and one value column per series. A stop is checked while the table is built, between printed
 * points and while the image is written, and ends the command with the interrupted exit.
 */
#include <cstdio>

#include <QRegularExpression>

#include "charts/chart_export.h"
#include "cli_output.h"
#include "commands.h"
#include "common/date_text.h"
#include "messages/status_messages.h"
#include "protocol/archive_kind.h"
#include "report_output.h"
#include "storage/data_file_io.h"
#include "table/data_table.h"

namespace kelvo::cli {
namespace {

struct ImageOption {
    const char* name;
    ChartFormat format;
};
// The image options and their formats; at most one of them may be given.
constexpr ImageOption kImageOptions[] = {
    {"png", ChartFormat::Png}, {"svg", ChartFormat::Svg}, {"pdf", ChartFormat::Pdf}};

// "A-B": data rows, 1-based and inclusive; false when it is not that.
bool parseRows(const QString& text, int& first, int& last) {
    // Digits only, so signs and spaces never match. "3-7" becomes first 2 and last 6; a number too
    // large for int converts to 0, giving -1, which the range check in runChart rejects.
    static const QRegularExpression range(QStringLiteral("^([0-9]+)-([0-9]+)$"));
    const QRegularExpressionMatch match = range.match(text);
    if (!match.hasMatch())
        return false;
    first = match.captured(1).toInt() - 1;
    last = match.captured(2).toInt() - 1;
    return true;
}

} // namespace

int runChart(const Arguments& args, StopSignals& stop, const Configuration& /*configuration*/) {
    if (args.positional.size() != 1)
        return fileArgumentError(args);
    bool ok = false;
    const int quantity = args.value(QStringLiteral("quantity")).toInt(&ok);
    // The option must be present and a whole number from 0 up to but not including kChartKinds.
    if (!args.has(QStringLiteral("quantity")) || !ok || quantity < 0 || quantity >= kChartKinds)
        return usageError(QStringLiteral("нужен параметр --quantity от 0 до 4"));
    const ImageOption* image = nullptr;
    for (const ImageOption& option : kImageOptions) {
        if (!args.has(QString::fromLatin1(option.name)))
            continue;
        if (image)
            return usageError(QStringLiteral("только один из --png, --svg и --pdf"));
        image = &option;
    }
    // The image path is the value of the chosen option and is checked against the input file
    // before the archive is loaded.
    const QString output = image ? args.value(QString::fromLatin1(image->name)) : QString();
    if (image) {
        if (const int refused =
                outputPathError(output, args.positional.first(), QString::fromLatin1(image->name)))
            return refused;
    }

    Result<StoredArchive> loaded = loadArchive(args.positional.first());
    if (!loaded.ok()) {
        printLine(statusMessage(loaded.status).text);
        return kExitFailure;
    }
    const StoredArchive& archive = loaded.value;
    const int kind = archive.header.archiveKind;
    QString page;
    // An hourly archive shows one date: --date or else the first date in the file. A file without
    // dates gives an empty page, which contains() rejects.
    if (isHourlyKind(kind)) {
        page = args.has(QStringLiteral("date")) ? args.value(QStringLiteral("date"))
                                                : archive.hourlyDates.value(0);
        if (!archive.hourlyDates.contains(page))
            return usageError(QStringLiteral("--date: в файле нет даты %1").arg(page));
    } else if (args.has(QStringLiteral("date"))) {
        return usageError(QStringLiteral("--date только для почасового архива"));
    }
    const auto stopRequested = [&stop] { return stop.stopped(); };
    const DataTable table =
        buildDataTable(archive.records, archive.header.variant, kind, page, {}, stopRequested);
    if (stop.stopped())
        return interrupted();
    int first = 0;
    // Without --rows all rows are charted; an empty table gives last -1.
    int last = int(table.rows.size()) - 1;
    // With 10 rows, "--rows 3-12" gives last 11, which is not below 10, so the error names the
    // range 1 to 10.
    if (args.has(QStringLiteral("rows")) &&
        (!parseRows(args.value(QStringLiteral("rows")), first, last) || first < 0 || first > last ||
         last >= table.rows.size()))
        return usageError(QStringLiteral("--rows: строки A-B от 1 до %1").arg(table.rows.size()));

    ChartData chart = chartSeries(table.header, table.rows, first, last, ChartKind(quantity));
    chart.heading = chartHeading(chart, chartSourceOf(archive.header, page));
    QStringList head{QStringLiteral("label")};
    for (const ChartSeries& series : chart.series)
        head << escapedText(series.name);
    std::printf("%s\n", qPrintable(head.join(QLatin1Char('\t'))));
    // The point count and labels come from the first series; the other series use value(p), which
    // yields a default point where a series is shorter.
    const qsizetype points = chart.series.isEmpty() ? 0 : chart.series.first().points.size();
    for (qsizetype p = 0; p < points; ++p) {
        if (stop.stopped())
            return interrupted();
        QStringList line{escapedText(chart.series.first().points[p].label)};
        for (const ChartSeries& series : chart.series)
            line << QString::asprintf("%.9g", series.points.value(p).value);
        std::printf("%s\n", qPrintable(line.join(QLatin1Char('\t'))));
    }
    if (!image)
        return kExitOk;
    QString error;
    if (!writeChartImage(chart, image->format, output, error, stopRequested)) {
        // A write that failed because of a stop counts as an interruption, not as a write error.
        if (stop.stopped())
            return interrupted();
        printLine(QStringLiteral("Не удалось записать файл %1").arg(output));
        printLine(error);
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace kelvo::cli
