// SPDX-License-Identifier: GPL-3.0-or-later
// The archive database at scale: importing many meters' daily data files against the sqlite3
// shell's .import of the same rows as CSV into equal tables, one meter's year through the
// query function with every row present, and the resident memory during the import.
// Run: build/bench/bench_database (KELVO_BENCH_METERS=N for fewer than 10,000 meters;
// KELVO_BENCH_DIR=DIR to work in DIR instead of a temporary folder).
#include <algorithm>
#include <cstdio>
#include <random>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include "database/archive_import.h"
#include "database/archive_queries.h"
#include "database/stored_archive.h"
#include "database_bench_inputs.h"
#include "process_memory.h"
#include "processor_time.h"

using namespace kelvo;
using namespace kelvo::bench;

namespace {

// The anchor: the sqlite3 shell imports the CSV into tables equal to daily_records and
// daily_record_reads: the same columns, keys and index, and the same rows as the import writes.
double anchorSeconds(const QString& folder, const AnchorRows& csvPaths) {
    const QString database = QDir(folder).filePath(QStringLiteral("anchor.sqlite3"));
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {database});
    if (!shell.waitForStarted())
        return -1;
    QElapsedTimer timer;
    timer.start();
    shell.write(QByteArray("CREATE TABLE daily_records (") + kAnchorColumns +
                ");\nCREATE INDEX daily_records_by_day ON daily_records (day);\n"
                "CREATE TABLE daily_record_reads (" +
                kAnchorHistoryColumns + ") WITHOUT ROWID;\n.mode csv\n.import " +
                csvPaths.records.toUtf8() + " daily_records\n.import " + csvPaths.history.toUtf8() +
                " daily_record_reads\n.quit\n");
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int meters = benchMeters();
    QTemporaryDir temporary;
    const QString folder = qEnvironmentVariableIsSet("KELVO_BENCH_DIR")
                               ? qEnvironmentVariable("KELVO_BENCH_DIR")
                               : temporary.path();
    QDir().mkpath(folder);
    const AnchorRows csvPaths{QDir(folder).filePath(QStringLiteral("rows.csv")),
                              QDir(folder).filePath(QStringLiteral("history.csv"))};
    std::printf("%d meters x %d daily records = %lld rows\n", meters, kDays,
                static_cast<long long>(meters) * kDays);
    const QStringList files = writeInputs(folder, meters, csvPaths);
    if (files.size() != meters) {
        std::fprintf(stderr, "could not write the inputs in %s\n", qPrintable(folder));
        return 1;
    }
    const double rows = double(meters) * kDays;

    const DatabaseTarget target{false, QDir(folder).filePath(QStringLiteral("archive.sqlite3"))};
    resetPeakMemory();
    QElapsedTimer timer;
    const double processorBefore = processorSeconds();
    timer.start();
    const ImportSummary summary = importDataFiles(target, files, DataFolder(folder));
    const double importSeconds = double(timer.nsecsElapsed()) / 1e9;
    const double importProcessor = processorSeconds() - processorBefore;
    const double peakMiB = statusMiB("VmHWM");
    if (!summary.status.ok() || summary.added != meters) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(summary.status.cause()));
        return 1;
    }
    const double shellBefore = processorSeconds(RUSAGE_CHILDREN);
    const double anchor = anchorSeconds(folder, csvPaths);
    const double shellProcessor = processorSeconds(RUSAGE_CHILDREN) - shellBefore;
    std::printf("import: %.1f s, %.0f records/s (goal >= 50000)\n", importSeconds,
                rows / importSeconds);
    std::printf("sqlite3 .import of the same rows: %.1f s, %.0f records/s; ratio %.2f (goal <= "
                "2)\n",
                anchor, rows / anchor, importSeconds / anchor);
    // Wall times swell with whatever else the machine runs; processor times show the work.
    std::printf("processor time: import %.1f s, sqlite3 %.1f s; ratio %.2f\n", importProcessor,
                shellProcessor, importProcessor / shellProcessor);
    std::printf("resident memory during the import: peak %.0f MiB (goal <= 200)\n", peakMiB);

    const auto opened = ArchiveDatabase::open(target);
    if (!opened.ok())
        return 1;
    if (!printYearQueries(*opened.value, meters, rows))
        return 1;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> anyMeter(1, meters);
    constexpr int kQueries = 50;
    double best = 1e300;

    // The same year as the windows and reports take it: the records and the newest read's
    // header, against the records alone.
    for (int i = 0; i < kQueries; ++i) {
        const int meter = anyMeter(random);
        timer.restart();
        const Result<StoredArchive> year = storedArchive(*opened.value, yearRecords(meter, 2024));
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (!year.ok() || year.value.records.size() != 366) {
            std::fprintf(stderr, "year of meter %d: %s\n", meter, qPrintable(year.status.cause()));
            return 1;
        }
        best = std::min(best, ms);
    }
    std::printf("one meter's year as an archive with its header: best %.2f ms\n", best);

    // The tab's tree: every meter's months, against the list of meters alone.
    timer.restart();
    const Result<QList<StoredMeter>> list = storedMeters(*opened.value);
    const double listMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    const Result<QList<StoredMeterMonths>> tree = storedArchiveTree(*opened.value);
    const double treeMs = double(timer.nsecsElapsed()) / 1e6;
    if (!list.ok() || !tree.ok() || tree.value.size() != meters)
        return 1;
    std::printf("the tree of %d meters: %.0f ms; the list of meters alone %.0f ms; ratio %.1f\n",
                meters, treeMs, listMs, treeMs / listMs);
    return 0;
}
