// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_batch.h"

#include <unordered_map>
#include <unordered_set>

#include <QSqlQuery>
#include <QStringList>

#include "archive_database.h"
#include "archive_store.h"
#include "common/date_text.h"
#include "protocol/archive_kind.h"
#include "record_columns.h"
#include "record_merge_rule.h"
#include "record_tables.h"

namespace kelvo {
namespace {

// A record's key: the meter, the day and the hour (0 for a daily record).
struct RecordKey {
    int meter = 0;
    qint64 day = 0; // the Julian day
    int hour = 0;
    // The defaulted equality compares all three fields; the set needs it with RecordKeyHash to
    // tell keys apart that hash alike.
    bool operator==(const RecordKey&) const = default;
};

struct RecordKeyHash {
    std::size_t operator()(const RecordKey& key) const {
        // Packs the meter into the high 32 bits, the day shifted by 8 and the hour into the low
        // bits before hashing.
        return std::hash<qint64>()((qint64(key.meter) << 32) ^ (key.day << 8) ^ key.hour);
    }
};

using RecordKeys = std::unordered_set<RecordKey, RecordKeyHash>;

RecordKey keyOf(const RecordRow& row, bool hourly) {
    // A daily row's third field is its status byte, not part of its key, so its hour is 0.
    return {row.meter, row.day.toJulianDay(), hourly ? row.third : 0};
}

// The keys the record table holds in the spans of days of the gathered meters: one look-up by
// the key's index per meter, all in one query.
Status storedKeys(ArchiveDatabase& database, bool hourly,
                  const QHash<int, QPair<QDate, QDate>>& spans, RecordKeys& keys) {
    const RecordTables& t = recordTables(hourly);
    // The dialect's date-literal text takes the ISO day, so the query follows the open database's
    // engine.
    const QString& day = database.dialect().dateLiteral;
    QStringList values;
    for (auto span = spans.cbegin(); span != spans.cend(); ++span)
        values << QStringLiteral("(%1, %2, %3)")
                      .arg(span.key())
                      .arg(day.arg(span.value().first.toString(Qt::ISODate)),
                           day.arg(span.value().second.toString(Qt::ISODate)));
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    // The VALUES list has one row per meter and gets no column names, so its columns are read as
    // column1 to column3. The spans are never empty here, since flushKind only gets this far with
    // rows and add gives every row a span.
    if (!query.exec(QStringLiteral("SELECT a.meter, a.day%1 FROM %2 a JOIN (VALUES %3) AS m ON "
                                   "a.meter = m.column1 AND a.day BETWEEN m.column2 AND m.column3")
                        .arg(hourly ? QStringLiteral(", a.hour") : QString(), t.records,
                             values.join(QStringLiteral(", ")))))
        return queryFailure(database, query);
    // Every stored key inside a span is collected, including days the batch does not hold; only
    // membership is asked later.
    while (query.next())
        keys.insert({query.value(0).toInt(), query.value(1).toDate().toJulianDay(),
                     hourly ? query.value(2).toInt() : 0});
    return {};
}

} // namespace

void RecordBatch::add(const ArchiveToStore& archive, qint64 readId) {
    const bool hourly = isHourlyKind(archive.header.archiveKind);
    Gathered& gathered = gathered_[hourly ? 1 : 0];
    const int meter = archive.header.meterNumber;
    const QList<RecordColumn>& columns = recordValueColumns();
    int index = 0;
    for (const auto& record : archive.records) {
        // Counted before the date check, so a row keeps its record's position in the archive even
        // when undated records come before it.
        const int recordIndex = index++;
        const QDate date = parseDateText(record->dateText);
        // A record with no date has no key; the data file keeps it.
        if (!date.isValid())
            continue;
        RecordRow row{meter, date, record->statusByte, readId, recordIndex, {}};
        for (qsizetype i = 0; i < columns.size(); ++i)
            row.values[std::size_t(i)] = (*record).*columns[i].member;
        gathered.rows.push_back(row);
        auto span = gathered.spans.find(meter);
        if (span == gathered.spans.end())
            gathered.spans.insert(meter, {date, date});
        else
            *span = {std::min(span->first, date), std::max(span->second, date)};
    }
}

Status RecordBatch::flush(ArchiveDatabase& database) {
    for (int slot = 0; slot < 2; ++slot) {
        const Status flushed = flushKind(database, slot == 1);
        // The slot just flushed is emptied whatever its result; a daily failure returns before the
        // hourly slot is flushed, leaving it gathered.
        gathered_[slot] = {};
        if (!flushed.ok())
            return flushed;
    }
    return {};
}

Status RecordBatch::flushKind(ArchiveDatabase& database, bool hourly) {
    const std::vector<RecordRow>& rows = gathered_[hourly ? 1 : 0].rows;
    if (rows.empty())
        return {};
    const RecordTables& t = recordTables(hourly);
    RecordKeys stored;
    if (Status read = storedKeys(database, hourly, gathered_[hourly ? 1 : 0].spans, stored);
        !read.ok())
        return read;
    std::unordered_map<RecordKey, int, RecordKeyHash> reads;
    reads.reserve(rows.size());
    for (const RecordRow& row : rows)
        ++reads[keyOf(row, hourly)];
    std::vector<RecordRow> fresh;
    std::vector<RecordRow> touched;
    fresh.reserve(rows.size());
    // A row is fresh only when its key comes once in the batch and is not stored. Otherwise the
    // first row of the key goes to touched and the count is set to 0, so for a key read three
    // times the first row is taken and the other two are skipped.
    for (const RecordRow& row : rows) {
        const RecordKey key = keyOf(row, hourly);
        int& count = reads[key];
        if (count == 1 && !stored.contains(key)) {
            fresh.push_back(row);
            continue;
        }
        // Each touched key once.
        if (count > 0)
            touched.push_back(row);
        count = 0;
    }
    // Every gathered row, fresh or not, is written as a reading first; fresh rows then go straight
    // to the record table, since nothing competes with them.
    if (Status written = writeRecordRows(database, t.history, hourly, RowShape::Reading, rows);
        !written.ok())
        return written;
    if (Status written = writeRecordRows(database, t.records, hourly, RowShape::Record, fresh);
        !written.ok())
        return written;
    // The touched-keys table is made only when some key needs merging.
    if (touched.empty())
        return {};
    if (Status made = database.execute(touchedKeysTable(hourly)); !made.ok())
        return made;
    if (Status written = writeRecordRows(database, t.touched, hourly, RowShape::Key, touched);
        !written.ok())
        return written;
    // The merge statements run in their given order after the touched keys are written; the first
    // failure stops the rest.
    for (const QString& sql : mergeTouchedKeys(hourly)) {
        if (Status merged = database.execute(sql); !merged.ok())
            return merged;
    }
    return {};
}

} // namespace kelvo
