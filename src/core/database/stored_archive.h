// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "archive_queries.h"
#include "common/status.h"
#include "storage/data_file.h"

namespace kelvo {

class ArchiveDatabase;

// A month the database holds records of for one meter, and of which kinds.
struct StoredMonth {
    QDate month; // its first day
    bool daily = false;
    bool hourly = false;
};

// One meter's months, earliest first.
Result<QList<StoredMonth>> storedMonths(ArchiveDatabase& database, int meter);

// Every meter the database knows, by number, with its months.
struct StoredMeterMonths {
    StoredMeter meter;
    QList<StoredMonth> months;
};
Result<QList<StoredMeterMonths>> storedArchiveTree(ArchiveDatabase& database);

// The records of one month, one year or a meter's whole daily history.
StoredRecordsQuery monthRecords(int meter, const QDate& month, bool hourly);
StoredRecordsQuery yearRecords(int meter, int year);
StoredRecordsQuery dailyHistory(int meter);

// The records of `query` as a data file would hold them: the header is the stored one of the
// newest read that left any of them (its kind tells daily from hourly), and an hourly archive
// has its list of dates. NoStoredRecords when there are none.
Result<StoredArchive> storedArchive(ArchiveDatabase& database, const StoredRecordsQuery& query);

} // namespace kelvo
