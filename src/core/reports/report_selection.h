#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include "protocol/archive_record.h"

namespace kelvo {

// The times of day the print range's date pickers carry: late enough that a picked date takes
// in the records of that whole day.
inline const QTime kRangeStartTime{22, 54, 52};
inline const QTime kRangeEndTime{22, 54, 58};

// The records' dates; false with "Неверная дата в записи N: TEXT" (N from 1) when a record's
// date text is no date.
bool recordDates(const RecordList& records, QList<QDate>& dates, QString& error);

// The index before the first record dated (at midnight) on or after the moment `day` at
// `time`: -1 when the first record already is, the last index when none is. No time zone
// takes part.
int lastIndexBefore(const QList<QDate>& dates, const QDate& day, const QTime& time);

// The records a daily report prints for the dates picked, as indices first..last (none when
// first > last): from the last record on or before `from` (the first record when there is
// none) to the last record on or before `to`.
struct RecordRange {
    int first = 0;
    int last = -1;
};
RecordRange dailyRange(const QList<QDate>& dates, const QDate& from, const QDate& to);

// The days of an hourly report in the order of the archive's dates: those of `dates` that are
// `wanted`.
QStringList ticked(const QStringList& dates, const QStringList& wanted);

} // namespace kelvo
