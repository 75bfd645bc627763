// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include "archive_record.h"

namespace kelvo {

// The known daily history: the records of earlier reads joined with the meter's own.
struct DailyMerge {
    RecordList records; // one per date, in date order; undated records of the read last
    QStringList notes;  // one per date whose stored record the meter's record replaced
};

// Joins `stored` (earlier reads) and `read` (the meter's, just received) by date. The meter's
// record of a date wins over a stored one; of two records of one date in the same list the
// later one is taken. A read record with no valid date is kept, after the dated ones.
DailyMerge mergeDailyRecords(RecordList stored, RecordList read);

// Of sorted records, keeps only the last record of each date: its latest hour.
void keepLastRecordOfEachDay(RecordList& records);

// The note for a date whose stored record differed from the meter's.
QString changedRecordNote(const QString& dateText);

} // namespace kelvo
