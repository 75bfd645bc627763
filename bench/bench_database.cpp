// SPDX-License-Identifier: GPL-3.0-or-later
// The archive database at scale: importing many meters' daily data files against the sqlite3
// shell's .import of the same rows as CSV into an equal table, one meter's year through the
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

#include "common/read_time.h"
#include "database/archive_database.h"
#include "database/archive_import.h"
#include "database/archive_queries.h"
#include "database/stored_archive.h"
#include "storage/data_file.h"

using namespace kelvo;

namespace {

constexpr int kDays = 730;
const QDate kFirstDay(2024, 1, 1);

// Resident memory now and at its peak since the last reset, in MiB.
double statusMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Resets the peak resident size, so that the import's own peak is measured.
void resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

RecordList meterRecords(int meter) {
    RecordList records;
    for (int day = 0; day < kDays; ++day) {
        auto r = std::make_unique<ArchiveRecord>();
        r->dateText = kFirstDay.addDays(day).toString(QStringLiteral("dd.MM.yyyy"));
        r->heat1 = float(meter) + float(day) * 0.25f;
        r->heat2 = float(day) * 0.5f;
        r->temp1 = 70.25f;
        r->temp2 = 45.5f;
        r->volume1 = 1000.f + float(day);
        r->volume2 = 990.f + float(day);
        r->ambientTemp = float(day % 30) - 10.f;
        r->batteryVolts = 3.6f;
        records.push_back(std::move(r));
    }
    return records;
}

// The data files, and beside them the same rows as CSV for the anchor.
QStringList writeInputs(const QString& folder, int meters, const QString& csvPath) {
    QFile csv(csvPath);
    if (!csv.open(QIODevice::WriteOnly))
        return {};
    QStringList files;
    for (int meter = 1; meter <= meters; ++meter) {
        MeterHeader header;
        header.meterNumber = meter;
        header.variantCode = 0xAA;
        header.readTime = dateTimeToReadTime(QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
        const RecordList records = meterRecords(meter);
        const QString path = QDir(folder).filePath(QStringLiteral("%1.kvd").arg(meter));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(encodeDataFile(header, records)) < 0)
            return {};
        files << path;
        QByteArray rows;
        for (const auto& r : records) {
            rows += QByteArray::number(meter) + ',' +
                    QDate::fromString(r->dateText, QStringLiteral("dd.MM.yyyy"))
                        .toString(Qt::ISODate)
                        .toLatin1() +
                    ",0";
            for (float v : {r->heat1, r->heat2, r->temp1, r->temp2, r->temp3, r->temp4, r->volume1,
                            r->volume2, r->volume3, r->volume4, r->ambientTemp, r->batteryVolts})
                rows += ',' + QByteArray::number(double(v), 'g', 9);
            rows += ',' + QByteArray::number(meter) + '\n';
        }
        csv.write(rows);
    }
    return files;
}

// The anchor: the sqlite3 shell imports the CSV into a table equal to daily_records: the same
// columns, key and index.
double anchorSeconds(const QString& folder, const QString& csvPath) {
    const QString database = QDir(folder).filePath(QStringLiteral("anchor.sqlite3"));
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {database});
    if (!shell.waitForStarted())
        return -1;
    QElapsedTimer timer;
    timer.start();
    shell.write(
        "CREATE TABLE daily_records (meter INTEGER NOT NULL, day DATE NOT NULL, "
        "status_byte SMALLINT NOT NULL, heat1 REAL, heat2 REAL, temp1 REAL, temp2 REAL, "
        "temp3 REAL, temp4 REAL, volume1 REAL, volume2 REAL, volume3 REAL, volume4 REAL, "
        "ambient_temp REAL, battery_volts REAL, read_id INTEGER NOT NULL, "
        "PRIMARY KEY (meter, day));\nCREATE INDEX daily_records_by_day ON daily_records (day);\n"
        ".mode csv\n.import " +
        csvPath.toUtf8() + " daily_records\n.quit\n");
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int meters = qEnvironmentVariableIsSet("KELVO_BENCH_METERS")
                           ? qEnvironmentVariableIntValue("KELVO_BENCH_METERS")
                           : 10000;
    QTemporaryDir temporary;
    const QString folder = qEnvironmentVariableIsSet("KELVO_BENCH_DIR")
                               ? qEnvironmentVariable("KELVO_BENCH_DIR")
                               : temporary.path();
    QDir().mkpath(folder);
    const QString csvPath = QDir(folder).filePath(QStringLiteral("rows.csv"));
    std::printf("%d meters x %d daily records = %lld rows\n", meters, kDays,
                static_cast<long long>(meters) * kDays);
    const QStringList files = writeInputs(folder, meters, csvPath);
    if (files.size() != meters) {
        std::fprintf(stderr, "could not write the inputs in %s\n", qPrintable(folder));
        return 1;
    }
    const double rows = double(meters) * kDays;

    const DatabaseTarget target{false, QDir(folder).filePath(QStringLiteral("archive.sqlite3"))};
    resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    const ImportSummary summary = importDataFiles(target, files, DataFolder(folder));
    const double importSeconds = double(timer.nsecsElapsed()) / 1e9;
    const double peakMiB = statusMiB("VmHWM:");
    if (!summary.status.ok() || summary.added != meters) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(summary.status.cause()));
        return 1;
    }
    const double anchor = anchorSeconds(folder, csvPath);
    std::printf("import: %.1f s, %.0f records/s (goal >= 50000)\n", importSeconds,
                rows / importSeconds);
    std::printf("sqlite3 .import of the same rows: %.1f s, %.0f records/s; ratio %.2f (goal <= "
                "2)\n",
                anchor, rows / anchor, importSeconds / anchor);
    std::printf("resident memory during the import: peak %.0f MiB (goal <= 200)\n", peakMiB);

    const auto opened = ArchiveDatabase::open(target);
    if (!opened.ok())
        return 1;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> anyMeter(1, meters);
    double best = 1e300;
    double total = 0;
    constexpr int kQueries = 50;
    for (int i = 0; i < kQueries; ++i) {
        const int meter = anyMeter(random);
        timer.restart();
        const Result<RecordList> year = storedRecords(
            *opened.value, {meter, false, kFirstDay.addDays(100), kFirstDay.addDays(464)});
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (!year.ok() || year.value.size() != 365) {
            std::fprintf(stderr, "query of meter %d gave %zu rows\n", meter, year.value.size());
            return 1;
        }
        best = std::min(best, ms);
        total += ms;
    }
    std::printf("one meter's year (365 rows of %.0f): best %.2f ms, mean %.2f ms over %d "
                "meters (goal <= 20 ms)\n",
                rows, best, total / kQueries, kQueries);

    // The same year as the windows and reports take it: the records and the newest read's
    // header, against the records alone.
    best = 1e300;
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
