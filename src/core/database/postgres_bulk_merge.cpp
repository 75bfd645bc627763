// SPDX-License-Identifier: GPL-3.0-or-later
#include "postgres_bulk_merge.h"

#include <cmath>

#include <QStringList>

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
    QString keyMatch; // of the aliases a and b
};

MergeTable mergeTable(bool hourly) {
    if (hourly)
        return {QStringLiteral("hourly_records"), QStringLiteral("incoming_hourly"),
                QStringLiteral("ranked_hourly"), QStringLiteral("hour"),
                QStringLiteral("a.meter = b.meter AND a.day = b.day AND a.hour = b.hour")};
    return {QStringLiteral("daily_records"), QStringLiteral("incoming_daily"),
            QStringLiteral("ranked_daily"), QStringLiteral("status_byte"),
            QStringLiteral("a.meter = b.meter AND a.day = b.day")};
}

QStringList valueNames() {
    QStringList names;
    for (const RecordColumn& column : recordValueColumns())
        names << column.sqlName;
    return names;
}

QStringList prefixed(const QStringList& names, const QString& prefix) {
    QStringList result;
    for (const QString& name : names)
        result << prefix + name;
    return result;
}

// The columns of the incoming rows, in the order of the copy.
QStringList incomingColumns(const MergeTable& t) {
    return QStringList{QStringLiteral("meter"), QStringLiteral("day"), t.third} + valueNames() +
           QStringList{QStringLiteral("read_id"), QStringLiteral("read_time"),
                       QStringLiteral("seq")};
}

// The statements that merge one table's incoming rows, in order.
QStringList mergeStatements(bool hourly) {
    const MergeTable t = mergeTable(hourly);
    const QStringList values = valueNames();
    const QString key = hourly ? QStringLiteral("meter, day, hour") : QStringLiteral("meter, day");
    const QString rowColumns =
        (QStringList{QStringLiteral("meter"), QStringLiteral("day"), t.third} + values)
            .join(QStringLiteral(", "));
    // The stored row takes part with a place before every incoming record of its read's time.
    const QString ranked =
        QStringLiteral(
            "CREATE TEMPORARY TABLE %1 ON COMMIT DROP AS SELECT c.*, ROW_NUMBER() OVER "
            "(PARTITION BY %2 ORDER BY read_time DESC, read_id DESC, seq DESC) AS place FROM "
            "(SELECT %3, read_id, read_time, seq FROM %4 UNION ALL SELECT %5, a.read_id, "
            "r.read_time, -1 FROM %6 a JOIN reads r ON r.id = a.read_id WHERE EXISTS "
            "(SELECT 1 FROM %4 b WHERE %7)) c")
            .arg(t.ranked, key, rowColumns, t.incoming,
                 prefixed(QStringList{QStringLiteral("meter"), QStringLiteral("day"), t.third} +
                              values,
                          QStringLiteral("a."))
                     .join(QStringLiteral(", ")),
                 t.table, t.keyMatch);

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

    QStringList kept = values;
    if (!hourly)
        kept.prepend(t.third);
    QStringList sets;
    for (const QString& column : kept)
        sets << QStringLiteral("%1 = excluded.%1").arg(column);
    // A winner with the stored values changes nothing: the stored read keeps the row.
    const QString upsert =
        QStringLiteral("INSERT INTO %1 (%2, read_id) SELECT %2, read_id FROM %3 WHERE place = 1 "
                       "AND seq >= 0 ON CONFLICT (%4) DO UPDATE SET %5, read_id = "
                       "excluded.read_id WHERE (%6) IS DISTINCT FROM (%7)")
            .arg(t.table, rowColumns, t.ranked, key, sets.join(QStringLiteral(", ")),
                 prefixed(kept, t.table + QLatin1Char('.')).join(QStringLiteral(", ")),
                 prefixed(kept, QStringLiteral("excluded.")).join(QStringLiteral(", ")));

    return {
        // Statistics of the fresh rows let the server look the stored keys up by index instead
        // of reading the whole table.
        QStringLiteral("ANALYZE %1").arg(t.incoming),
        ranked,
        changes,
        upsert,
        QStringLiteral("DROP TABLE %1, %2").arg(t.incoming, t.ranked),
    };
}

QString createIncoming(bool hourly) {
    const MergeTable t = mergeTable(hourly);
    QStringList definitions{QStringLiteral("meter INTEGER"), QStringLiteral("day DATE"),
                            t.third + QStringLiteral(" SMALLINT")};
    for (const QString& value : valueNames())
        definitions << value + QStringLiteral(" REAL");
    definitions << QStringLiteral("read_id INTEGER") << QStringLiteral("read_time DOUBLE PRECISION")
                << QStringLiteral("seq INTEGER");
    return QStringLiteral("CREATE TEMPORARY TABLE %1 (%2) ON COMMIT DROP")
        .arg(t.incoming, definitions.join(QStringLiteral(", ")));
}

// A value in COPY's text form: "not a number" is kept as NULL on every engine, and nine
// significant digits give back the very same float.
void addValue(CopyRows& rows, float value) {
    if (std::isnan(value))
        rows.field(QString());
    else if (std::isinf(value))
        rows.field(QByteArray(value > 0 ? "Infinity" : "-Infinity"));
    else
        rows.field(QByteArray::number(double(value), 'g', 9));
}

} // namespace

void BulkRecordMerge::add(const ArchiveToStore& archive, qint64 readId) {
    const bool hourly = isHourlyKind(archive.header.archiveKind);
    CopyRows& rows = rows_[hourly ? 1 : 0];
    const QByteArray readTime = QByteArray::number(archive.header.readTime, 'g', 17);
    qint64 seq = 0;
    for (const auto& record : archive.records) {
        const QDate date = parseDateText(record->dateText);
        // A record with no date has no key; the data file keeps it.
        if (!date.isValid())
            continue;
        rows.field(qint64(archive.header.meterNumber))
            .field(date.toString(Qt::ISODate))
            .field(qint64(record->statusByte));
        for (const RecordColumn& column : recordValueColumns())
            addValue(rows, (*record).*column.member);
        rows.field(readId).field(readTime).field(seq++);
        rows.endRow();
    }
}

Status BulkRecordMerge::flush(ArchiveDatabase& database) {
    for (int slot = 0; slot < 2; ++slot) {
        CopyRows& rows = rows_[slot];
        if (rows.rows() == 0)
            continue;
        const bool hourly = slot == 1;
        QString cause;
        if (!database.execute(createIncoming(hourly), cause))
            return {StatusCode::StorageFailed, cause};
        const Status copied = copyIntoTable(database.connection(), mergeTable(hourly).incoming,
                                            incomingColumns(mergeTable(hourly)), rows);
        if (!copied.ok())
            return copied;
        rows.clear();
        for (const QString& sql : mergeStatements(hourly)) {
            if (!database.execute(sql, cause))
                return {StatusCode::StorageFailed, cause};
        }
    }
    return {};
}

} // namespace kelvo
