// SPDX-License-Identifier: GPL-3.0-or-later
#include "stored_archive.h"

#include <QMap>
#include <QSqlQuery>

#include "archive_database.h"
#include "storage/header_image.h"
#include "storage/hourly_dates.h"

namespace kelvo {
namespace {

// Marks the months of `meter` that have records in one table. Days, not months, come back:
// taking the month out of a date has no portable SQL.
bool markMonths(ArchiveDatabase& database, int meter, bool hourly, QMap<QDate, StoredMonth>& months,
                Status& status) {
    // Forward-only, since the days are read once. Each distinct day folds into the first of its
    // month: 2024-03-05 and 2024-03-28 both mark 2024-03-01.
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    // The table name goes in as text because a placeholder cannot name a table; only the meter is
    // bound.
    if (!query.prepare(QStringLiteral("SELECT DISTINCT day FROM %1 WHERE meter = ?")
                           .arg(recordTable(hourly)))) {
        status = queryFailure(database, query);
        return false;
    }
    query.bindValue(0, meter);
    if (!query.exec()) {
        status = queryFailure(database, query);
        return false;
    }
    while (query.next()) {
        const QDate day = query.value(0).toDate();
        const QDate first(day.year(), day.month(), 1);
        // operator[] makes the month on first sight, so a month found in both tables ends as one
        // entry with both flags set.
        StoredMonth& month = months[first];
        month.month = first;
        (hourly ? month.hourly : month.daily) = true;
    }
    return true;
}

// The stored header of the newest read among those that left the records of `request`.
Result<MeterHeader> newestHeader(ArchiveDatabase& database, const StoredRecordsQuery& request) {
    Result<MeterHeader> result;
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    // The subquery gathers the reads behind the requested records. The newest by read_time wins,
    // and the larger id breaks a tie.
    if (!query.prepare(QStringLiteral("SELECT header FROM reads WHERE id IN (SELECT read_id FROM "
                                      "%1 WHERE %2) ORDER BY read_time DESC, id DESC LIMIT 1")
                           .arg(recordTable(request.hourly), recordRangeCondition(request)))) {
        result.status = queryFailure(database, query);
        return result;
    }
    bindRecordRange(query, request);
    if (!query.exec()) {
        result.status = queryFailure(database, query);
        return result;
    }
    // No row means no record of the meter in the range, reported with the meter's number.
    if (!query.next()) {
        result.status = Status::storage(Problem::NoStoredRecords, QString::number(request.meter));
        return result;
    }
    // The header is stored as hexadecimal text. A decoded image of the wrong size, or one that
    // fails to decode, counts as damaged.
    const QByteArray image = QByteArray::fromHex(query.value(0).toString().toLatin1());
    if (image.size() != kHeaderImageSize || !decodeHeaderImage(image, result.value))
        result.status =
            Status::storage(Problem::StoredHeaderDamaged, QString::number(request.meter));
    return result;
}

} // namespace

// Daily first, then hourly, into one map keyed by each month's first day. The && stops at the
// first failure, whose status markMonths already wrote into result. QMap's key order makes the
// list earliest first.
Result<QList<StoredMonth>> storedMonths(ArchiveDatabase& database, int meter) {
    Result<QList<StoredMonth>> result;
    QMap<QDate, StoredMonth> months;
    if (markMonths(database, meter, false, months, result.status) &&
        markMonths(database, meter, true, months, result.status))
        result.value = months.values();
    return result;
}

// One query for the meters, then two per meter. On the first failure its status is returned, along
// with the meters already appended.
Result<QList<StoredMeterMonths>> storedArchiveTree(ArchiveDatabase& database) {
    Result<QList<StoredMeterMonths>> result;
    Result<QList<StoredMeter>> meters = storedMeters(database);
    if (!meters.ok()) {
        result.status = meters.status;
        return result;
    }
    for (const StoredMeter& meter : meters.value) {
        Result<QList<StoredMonth>> months = storedMonths(database, meter.number);
        if (!months.ok()) {
            result.status = months.status;
            return result;
        }
        result.value.append({meter, months.value});
    }
    return result;
}

// Any day of the month works. 2024-02-17 gives 2024-02-01 to 2024-02-29, whose end comes from one
// month on and then one day back.
StoredRecordsQuery monthRecords(int meter, const QDate& month, bool hourly) {
    const QDate first(month.year(), month.month(), 1);
    return {meter, hourly, first, first.addMonths(1).addDays(-1)};
}

StoredRecordsQuery yearRecords(int meter, int year) {
    return {meter, false, QDate(year, 1, 1), QDate(year, 12, 31)};
}

StoredRecordsQuery dailyHistory(int meter) {
    return {meter, false, {}, {}};
}

// The header is looked up first, so a range without records fails as NoStoredRecords before any
// record is read. Hourly dates come from the records themselves.
Result<StoredArchive> storedArchive(ArchiveDatabase& database, const StoredRecordsQuery& query) {
    Result<StoredArchive> result;
    Result<MeterHeader> header = newestHeader(database, query);
    if (!header.ok()) {
        result.status = header.status;
        return result;
    }
    Result<RecordList> records = storedRecords(database, query);
    if (!records.ok()) {
        result.status = records.status;
        return result;
    }
    result.value.header = header.value;
    result.value.records = std::move(records.value);
    if (query.hourly)
        result.value.hourlyDates = distinctRecordDates(result.value.records);
    return result;
}

} // namespace kelvo
