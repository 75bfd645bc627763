// SPDX-License-Identifier: GPL-3.0-or-later
#include "postgres_bulk_merge.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "archive_database.h"
#include "archive_store.h"
#include "common/date_text.h"
#include "protocol/archive_kind.h"
#include "record_columns.h"

namespace kelvo {
namespace {

// The names and words of one record table's merge: daily records are keyed by day and carry
// the status byte, hourly ones by day and hour (the status byte is the hour).
struct MergeTable {
    QString table;
    QString incoming;
    QString ranked;
    QString third;
    QString key;
    QString keyMatch; // of the aliases a and b
};

MergeTable mergeTable(bool hourly) {
    if (hourly)
        return {QStringLiteral("hourly_records"),
                QStringLiteral("incoming_hourly"),
                QStringLiteral("ranked_hourly"),
                QStringLiteral("hour"),
                QStringLiteral("meter, day, hour"),
                QStringLiteral("a.meter = b.meter AND a.day = b.day AND a.hour = b.hour")};
    return {QStringLiteral("daily_records"), QStringLiteral("incoming_daily"),
            QStringLiteral("ranked_daily"),  QStringLiteral("status_byte"),
            QStringLiteral("meter, day"),    QStringLiteral("a.meter = b.meter AND a.day = b.day")};
}

QStringList prefixed(const QStringList& names, const QString& prefix) {
    QStringList result;
    for (const QString& name : names)
        result << prefix + name;
    return result;
}

// The columns of a record row, without its read, in the order of the copy.
QStringList rowColumns(const MergeTable& t) {
    QStringList columns{QStringLiteral("meter"), QStringLiteral("day"), t.third};
    for (const RecordColumn& column : recordValueColumns())
        columns << column.sqlName;
    return columns;
}

QStringList copiedColumns(const MergeTable& t) {
    return rowColumns(t) << QStringLiteral("read_id");
}

// The incoming rows keep the order of the copy in `seq`: within one archive, the later record
// of a key wins.
QString createIncoming(const MergeTable& t) {
    QStringList definitions{QStringLiteral("meter INTEGER"), QStringLiteral("day DATE"),
                            t.third + QStringLiteral(" SMALLINT")};
    for (const RecordColumn& column : recordValueColumns())
        definitions << column.sqlName + QStringLiteral(" REAL");
    definitions << QStringLiteral("read_id INTEGER")
                << QStringLiteral("seq INTEGER GENERATED ALWAYS AS IDENTITY");
    return QStringLiteral("CREATE TEMPORARY TABLE %1 (%2) ON COMMIT DROP")
        .arg(t.incoming, definitions.join(QStringLiteral(", ")));
}

// The statements that merge the incoming rows of one table, in order.
QStringList mergeStatements(bool hourly) {
    const MergeTable t = mergeTable(hourly);
    const QStringList columns = rowColumns(t);
    const QString listed = columns.join(QStringLiteral(", "));

    // Every read of a key in one list, the stored one with a place before every incoming row.
    const QString ranked =
        QStringLiteral(
            "CREATE TEMPORARY TABLE %1 ON COMMIT DROP AS SELECT c.*, ROW_NUMBER() OVER "
            "(PARTITION BY %2 ORDER BY read_time DESC, read_id DESC, seq DESC) AS place FROM "
            "(SELECT %3, i.read_id, r.read_time, i.seq FROM %4 i JOIN reads r ON r.id = "
            "i.read_id UNION ALL SELECT %5, a.read_id, r.read_time, 0 FROM %6 a JOIN reads r ON "
            "r.id = a.read_id WHERE EXISTS (SELECT 1 FROM %4 b WHERE %7)) c")
            .arg(t.ranked, t.key,
                 prefixed(columns, QStringLiteral("i.")).join(QStringLiteral(", ")), t.incoming,
                 prefixed(columns, QStringLiteral("a.")).join(QStringLiteral(", ")), t.table,
                 t.keyMatch);

    QStringList fields;
    if (!hourly)
        fields << QStringLiteral("('%1', a.status_byte::REAL, b.status_byte::REAL)")
                      .arg(kStatusByteField);
    for (const RecordColumn& column : recordValueColumns())
        fields << QStringLiteral("('%1', a.%2, b.%2)").arg(column.fieldName, column.sqlName);
    const QString changes =
        QStringLiteral("INSERT INTO record_changes (meter, day, hour, field, old_value, "
                       "new_value, old_read_id, new_read_id) SELECT a.meter, a.day, %1, f.field, "
                       "f.old_value, f.new_value, a.read_id, b.read_id FROM %2 a JOIN %2 b ON %3 "
                       "AND b.place = 1 CROSS JOIN LATERAL (VALUES %4) AS f (field, old_value, "
                       "new_value) WHERE a.place > 1 AND f.old_value IS DISTINCT FROM f.new_value")
            .arg(hourly ? QStringLiteral("a.hour") : QStringLiteral("NULL::SMALLINT"), t.ranked,
                 t.keyMatch, fields.join(QStringLiteral(", ")));

    QStringList kept = columns.mid(hourly ? 3 : 2);
    QStringList sets;
    for (const QString& column : kept)
        sets << QStringLiteral("%1 = excluded.%1").arg(column);
    // A winner with the stored values changes nothing: the stored read keeps the row.
    const QString upsert =
        QStringLiteral("INSERT INTO %1 (%2, read_id) SELECT %2, read_id FROM %3 WHERE place = 1 "
                       "AND seq > 0 ON CONFLICT (%4) DO UPDATE SET %5, read_id = "
                       "excluded.read_id WHERE (%6) IS DISTINCT FROM (%7)")
            .arg(t.table, listed, t.ranked, t.key, sets.join(QStringLiteral(", ")),
                 prefixed(kept, t.table + QLatin1Char('.')).join(QStringLiteral(", ")),
                 prefixed(kept, QStringLiteral("excluded.")).join(QStringLiteral(", ")));

    return {
        createIncoming(t),
        ranked,
        changes,
        upsert,
        QStringLiteral("DROP TABLE %1, %2").arg(t.incoming, t.ranked),
    };
}

// Whether the table holds any key in the spans of days of the gathered meters: one look-up by
// the key's index per meter.
bool anyStoredInSpans(ArchiveDatabase& database, bool hourly,
                      const QHash<int, QPair<QDate, QDate>>& spans, bool& stored, QString& cause) {
    QStringList values;
    for (auto span = spans.cbegin(); span != spans.cend(); ++span)
        values << QStringLiteral("(%1, DATE '%2', DATE '%3')")
                      .arg(span.key())
                      .arg(span.value().first.toString(Qt::ISODate),
                           span.value().second.toString(Qt::ISODate));
    QSqlQuery query(database.connection());
    if (!query.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 a JOIN (VALUES %2) AS "
                                   "m (meter, first_day, last_day) ON a.meter = m.meter AND "
                                   "a.day BETWEEN m.first_day AND m.last_day)")
                        .arg(mergeTable(hourly).table, values.join(QStringLiteral(", ")))) ||
        !query.next()) {
        cause = queryCause(query);
        return false;
    }
    stored = query.value(0).toBool();
    return true;
}

// A value in COPY's text form: "not a number" is kept as NULL on every engine, and the
// shortest text that reads back as the same float (the server reads it as a float too).
void addValue(CopyRows& rows, float value) {
    if (std::isnan(value)) {
        rows.field(QString());
        return;
    }
    if (std::isinf(value)) {
        rows.field(QByteArray(value > 0 ? "Infinity" : "-Infinity"));
        return;
    }
    std::array<char, 32> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    rows.field(QByteArray(text.data(), qsizetype(written.ptr - text.data())));
}

// A day as the server reads it, yyyy-mm-dd.
QByteArray dayText(const QDate& date) {
    std::array<char, 16> text{};
    const int size = std::snprintf(text.data(), text.size(), "%04d-%02d-%02d", date.year(),
                                   date.month(), date.day());
    return {text.data(), size};
}

// A record's key as one number: the meter, the day and the hour (0 for a daily record).
qint64 recordKey(int meter, const QDate& date, int hour) {
    return (qint64(meter) << 32) | (qint64(date.toJulianDay() & 0x7FFFFFF) << 5) | qint64(hour);
}

} // namespace

void BulkRecordMerge::Gathered::clear() {
    rows.clear();
    spans.clear();
    keys.clear();
    repeated = false;
}

void BulkRecordMerge::add(const ArchiveToStore& archive, qint64 readId) {
    const bool hourly = isHourlyKind(archive.header.archiveKind);
    Gathered& gathered = gathered_[hourly ? 1 : 0];
    const int meter = archive.header.meterNumber;
    for (const auto& record : archive.records) {
        const QDate date = parseDateText(record->dateText);
        // A record with no date has no key; the data file keeps it.
        if (!date.isValid())
            continue;
        const qint64 key = recordKey(meter, date, hourly ? record->statusByte : 0);
        if (gathered.keys.contains(key))
            gathered.repeated = true;
        else
            gathered.keys.insert(key);
        auto span = gathered.spans.find(meter);
        if (span == gathered.spans.end())
            gathered.spans.insert(meter, {date, date});
        else
            *span = {std::min(span->first, date), std::max(span->second, date)};
        gathered.rows.field(qint64(meter)).field(dayText(date)).field(qint64(record->statusByte));
        for (const RecordColumn& column : recordValueColumns())
            addValue(gathered.rows, (*record).*column.member);
        gathered.rows.field(readId);
        gathered.rows.endRow();
    }
}

Status BulkRecordMerge::flush(ArchiveDatabase& database) {
    for (int slot = 0; slot < 2; ++slot) {
        if (const Status flushed = flushTable(database, slot == 1); !flushed.ok())
            return flushed;
    }
    return {};
}

Status BulkRecordMerge::flushTable(ArchiveDatabase& database, bool hourly) {
    Gathered& gathered = gathered_[hourly ? 1 : 0];
    if (gathered.rows.rows() == 0)
        return {};
    const MergeTable t = mergeTable(hourly);
    QString cause;
    bool merge = gathered.repeated;
    if (!merge && !anyStoredInSpans(database, hourly, gathered.spans, merge, cause))
        return {StatusCode::StorageFailed, cause};
    if (!merge) {
        const Status copied =
            copyIntoTable(database.connection(), t.table, copiedColumns(t), gathered.rows);
        gathered.clear();
        return copied;
    }
    const QStringList statements = mergeStatements(hourly);
    // The temporary table first, then the copy into it, then the merge.
    if (!database.execute(statements.first(), cause))
        return {StatusCode::StorageFailed, cause};
    const Status copied =
        copyIntoTable(database.connection(), t.incoming, copiedColumns(t), gathered.rows);
    gathered.clear();
    if (!copied.ok())
        return copied;
    for (const QString& sql : statements.mid(1)) {
        if (!database.execute(sql, cause))
            return {StatusCode::StorageFailed, cause};
    }
    return {};
}

} // namespace kelvo
