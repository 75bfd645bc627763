// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "common/status.h"
#include "protocol/archive_record.h"

class QSqlQuery;

namespace kelvo {

class ArchiveDatabase;

// The records of one meter, daily or hourly, from `from` to `to` (either may be null: no
// bound), in date (and hour) order, one per key, as the winning reads left them.
struct StoredRecordsQuery {
    int meter = 0;
    bool hourly = false;
    QDate from;
    QDate to;
};
Result<RecordList> storedRecords(ArchiveDatabase& database, const StoredRecordsQuery& query);

// The parts of a query over the records of `query`: the table, the condition on meter and days
// ("meter = ? AND day >= ? ..."), and its values bound from the first placeholder on.
QString recordTable(bool hourly);
QString recordRangeCondition(const StoredRecordsQuery& query);
void bindRecordRange(QSqlQuery& sqlQuery, const StoredRecordsQuery& query);

// A meter the database knows, with the span of its records and the number of its reads.
struct StoredMeter {
    int number = 0;
    QString variant;
    QString address;
    QString owner;
    QDate firstDate;
    QDate lastDate;
    qint64 reads = 0;
};
Result<QList<StoredMeter>> storedMeters(ArchiveDatabase& database);

// A value that lost to another read of the same key.
struct RecordChange {
    QDate date;
    int hour = -1; // -1 for a daily record
    QString field;
    float oldValue = 0; // the losing read's
    float newValue = 0; // the winning read's
    double oldReadTime = 0;
    double newReadTime = 0;
};
Result<QList<RecordChange>> recordChanges(ArchiveDatabase& database, int meter);

} // namespace kelvo
