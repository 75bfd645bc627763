// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the database benchmarks share: the same generated meters (as data files, and as CSV
// rows for each engine's own bulk loader) and the same year queries.
#include <algorithm>
#include <cstdio>
#include <random>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "common/read_time.h"
#include "database/archive_database.h"
#include "database/archive_queries.h"
#include "storage/data_file.h"

namespace kelvo::bench {

constexpr int kDays = 730;
inline const QDate kFirstDay(2024, 1, 1);

// The meters of a run: 10,000 unless KELVO_BENCH_METERS says fewer.
inline int benchMeters() {
    return qEnvironmentVariableIsSet("KELVO_BENCH_METERS")
               ? qEnvironmentVariableIntValue("KELVO_BENCH_METERS")
               : 10000;
}

// The columns of daily_records, for the anchors' equal table.
inline const char kAnchorColumns[] =
    "meter INTEGER NOT NULL, day DATE NOT NULL, status_byte SMALLINT NOT NULL, heat1 REAL, "
    "heat2 REAL, temp1 REAL, temp2 REAL, temp3 REAL, temp4 REAL, volume1 REAL, volume2 REAL, "
    "volume3 REAL, volume4 REAL, ambient_temp REAL, battery_volts REAL, read_id INTEGER NOT "
    "NULL, PRIMARY KEY (meter, day)";

// The columns of daily_record_reads, every read of every day, for the anchors' equal table.
inline const char kAnchorHistoryColumns[] =
    "meter INTEGER NOT NULL, day DATE NOT NULL, status_byte SMALLINT NOT NULL, heat1 REAL, "
    "heat2 REAL, temp1 REAL, temp2 REAL, temp3 REAL, temp4 REAL, volume1 REAL, volume2 REAL, "
    "volume3 REAL, volume4 REAL, ambient_temp REAL, battery_volts REAL, read_id INTEGER NOT "
    "NULL, record_index INTEGER NOT NULL, PRIMARY KEY (meter, day, read_id, record_index)";

// Where the anchors find the rows an import writes, as CSV: the record table's and the history
// table's (the same rows with each record's place in its read).
struct AnchorRows {
    QString records;
    QString history;
};

inline RecordList meterRecords(int meter) {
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
inline QStringList writeInputs(const QString& folder, int meters, const AnchorRows& csvPaths) {
    QFile csv(csvPaths.records);
    QFile historyCsv(csvPaths.history);
    if (!csv.open(QIODevice::WriteOnly) || !historyCsv.open(QIODevice::WriteOnly))
        return {};
    QStringList files;
    for (int meter = 1; meter <= meters; ++meter) {
        MeterHeader header;
        header.meterNumber = meter;
        header.variant = Variant::R2K;
        header.readTime = dateTimeToReadTime(QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
        const RecordList records = meterRecords(meter);
        const QString path = QDir(folder).filePath(QStringLiteral("%1.kvd").arg(meter));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(encodeDataFile(header, records)) < 0)
            return {};
        files << path;
        QByteArray rows;
        QByteArray historyRows;
        for (std::size_t index = 0; index < records.size(); ++index) {
            const ArchiveRecord& r = *records[index];
            QByteArray row = QByteArray::number(meter) + ',' +
                             QDate::fromString(r.dateText, QStringLiteral("dd.MM.yyyy"))
                                 .toString(Qt::ISODate)
                                 .toLatin1() +
                             ",0";
            for (float v : {r.heat1, r.heat2, r.temp1, r.temp2, r.temp3, r.temp4, r.volume1,
                            r.volume2, r.volume3, r.volume4, r.ambientTemp, r.batteryVolts})
                row += ',' + QByteArray::number(double(v), 'g', 9);
            row += ',' + QByteArray::number(meter);
            rows += row + '\n';
            historyRows += row + ',' + QByteArray::number(qulonglong(index)) + '\n';
        }
        csv.write(rows);
        historyCsv.write(historyRows);
    }
    return files;
}

// One meter's year through the query function, for 50 meters picked at random; false when a
// query fails or gives another number of rows.
inline bool printYearQueries(ArchiveDatabase& database, int meters, double rows) {
    QElapsedTimer timer;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> anyMeter(1, meters);
    double best = 1e300;
    double total = 0;
    constexpr int kQueries = 50;
    for (int i = 0; i < kQueries; ++i) {
        const int meter = anyMeter(random);
        timer.restart();
        const Result<RecordList> year =
            storedRecords(database, {meter, false, kFirstDay.addDays(100), kFirstDay.addDays(464)});
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (!year.ok() || year.value.size() != 365) {
            std::fprintf(stderr, "query of meter %d gave %zu rows\n", meter, year.value.size());
            return false;
        }
        best = std::min(best, ms);
        total += ms;
    }
    std::printf("one meter's year (365 rows of %.0f): best %.2f ms, mean %.2f ms over %d "
                "meters (goal <= 20 ms)\n",
                rows, best, total / kQueries, kQueries);
    return true;
}

} // namespace kelvo::bench
