// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive_queries.h"

#include <QSqlQuery>
#include <QStringList>

#include "archive_database.h"
#include "common/date_text.h"
#include "record_columns.h"
#include "record_tables.h"

namespace kelvo {
namespace {

// The earliest and latest day of each meter in one record table.
Status daySpans(ArchiveDatabase& database, const QString& table, QList<StoredMeter>& meters) {
    // Runs one grouped query over `table` and folds each meter's MIN and MAX day into the matching
    // StoredMeter. storedMeters calls it once for the daily table and once for the hourly one, so
    // the checks below widen a span the first table already set rather than replace it. A meter
    // with rows here but absent from `meters` is ignored. A meter with no rows in either table
    // keeps null dates.
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("SELECT meter, MIN(day), MAX(day) FROM %1 GROUP BY meter").arg(table)))
        return queryFailure(database, query);
    while (query.next()) {
        const int number = query.value(0).toInt();
        // Each result row is matched by a linear scan of `meters`.
        for (StoredMeter& meter : meters) {
            if (meter.number != number)
                continue;
            const QDate first = query.value(1).toDate();
            const QDate last = query.value(2).toDate();
            // An invalid date means no table has given this meter a span yet, so the first value
            // found wins outright. For example, daily days 2023-01-05..2023-03-01 and hourly days
            // 2023-01-02..2023-02-10 leave 2023-01-02..2023-03-01.
            if (!meter.firstDate.isValid() || first < meter.firstDate)
                meter.firstDate = first;
            if (!meter.lastDate.isValid() || last > meter.lastDate)
                meter.lastDate = last;
        }
    }
    return {};
}

} // namespace

QString recordTable(bool hourly) {
    return recordTables(hourly).records;
}

// The placeholders are added in the order bindRecordRange binds them: meter, then from, then to,
// each date only when it is valid, so the two always agree. With only `to` valid, the condition is
// "meter = ? AND day <= ?" and the to date is bound at position 1.
QString recordRangeCondition(const StoredRecordsQuery& request) {
    QString condition = QStringLiteral("meter = ?");
    if (request.from.isValid())
        condition += QStringLiteral(" AND day >= ?");
    if (request.to.isValid())
        condition += QStringLiteral(" AND day <= ?");
    return condition;
}

void bindRecordRange(QSqlQuery& query, const StoredRecordsQuery& request) {
    int position = 0;
    query.bindValue(position++, request.meter);
    if (request.from.isValid())
        query.bindValue(position++, request.from.toString(Qt::ISODate));
    if (request.to.isValid())
        query.bindValue(position, request.to.toString(Qt::ISODate));
}

Result<RecordList> storedRecords(ArchiveDatabase& database, const StoredRecordsQuery& request) {
    Result<RecordList> result;
    QStringList values;
    for (const RecordColumn& column : recordValueColumns())
        values << column.sqlName;
    // The column order fixes the indexes read below. Index 0 is day, index 1 is hour for an hourly
    // request or status_byte for a daily one, and the value columns follow from index 2 in
    // recordValueColumns order.
    QString sql = QStringLiteral("SELECT day, %1, %2 FROM %3 WHERE %4")
                      .arg(request.hourly ? QStringLiteral("hour") : QStringLiteral("status_byte"),
                           values.join(QStringLiteral(", ")), recordTable(request.hourly),
                           recordRangeCondition(request));
    sql += request.hourly ? QStringLiteral(" ORDER BY day, hour") : QStringLiteral(" ORDER BY day");
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        result.status = queryFailure(database, query);
        return result;
    }
    bindRecordRange(query, request);
    if (!query.exec()) {
        result.status = queryFailure(database, query);
        return result;
    }
    const QList<RecordColumn>& columns = recordValueColumns();
    while (query.next()) {
        auto record = std::make_unique<ArchiveRecord>();
        record->dateText = dateText(query.value(0).toDate());
        record->statusByte = std::uint8_t(query.value(1).toInt());
        for (qsizetype i = 0; i < columns.size(); ++i)
            (*record).*columns[i].member = valueFromStored(query.value(int(i) + 2));
        result.value.push_back(std::move(record));
    }
    return result;
}

Result<QList<StoredMeter>> storedMeters(ArchiveDatabase& database) {
    Result<QList<StoredMeter>> result;
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    // The LEFT JOIN keeps meters with no reads. COUNT(r.id) skips the null id of their unmatched
    // row, giving them 0 reads.
    if (!query.exec(QStringLiteral(
            "SELECT m.number, m.variant, m.address, m.owner, COUNT(r.id) FROM meters m LEFT JOIN "
            "reads r ON r.meter = m.number GROUP BY m.number, m.variant, m.address, m.owner "
            "ORDER BY m.number"))) {
        result.status = queryFailure(database, query);
        return result;
    }
    while (query.next())
        result.value.append({query.value(0).toInt(), query.value(1).toString(),
                             query.value(2).toString(), query.value(3).toString(), QDate(), QDate(),
                             query.value(4).toLongLong()});
    // The daily table is read first, then the hourly one. A failure stops the loop and returns the
    // meters already read together with the failing status.
    for (const bool hourly : {false, true}) {
        if (result.status = daySpans(database, recordTable(hourly), result.value); !result.ok())
            break;
    }
    return result;
}

Result<QList<RecordChange>> recordChanges(ArchiveDatabase& database, int meter) {
    Result<QList<RecordChange>> result;
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    // The inner joins leave out any change whose old or new read id matches no row in reads. Rows
    // come ordered by key, then by the winning read's time, the losing read's time, and the field.
    if (!query.prepare(QStringLiteral(
            "SELECT c.day, c.hour, c.field, c.old_value, c.new_value, o.read_time, n.read_time "
            "FROM record_changes c JOIN reads o ON o.id = c.old_read_id JOIN reads n ON n.id = "
            "c.new_read_id WHERE c.meter = ? ORDER BY c.day, c.hour, n.read_time, o.read_time, "
            "c.field"))) {
        result.status = queryFailure(database, query);
        return result;
    }
    query.bindValue(0, meter);
    if (!query.exec()) {
        result.status = queryFailure(database, query);
        return result;
    }
    while (query.next())
        result.value.append({query.value(0).toDate(),
                             query.value(1).isNull() ? -1 : query.value(1).toInt(),
                             query.value(2).toString(), valueFromStored(query.value(3)),
                             valueFromStored(query.value(4)), query.value(5).toDouble(),
                             query.value(6).toDouble()});
    return result;
}

} // namespace kelvo
