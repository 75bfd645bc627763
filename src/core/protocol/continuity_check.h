// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include <QDate>
#include <QString>

#include "archive_record.h"

namespace kelvo {

enum class FindingCode { MissingDays, MissingHours, Duplicate, OutOfOrder, Future, Decrease };

// "missing-days", "missing-hours", "duplicate", "out-of-order", "future", "decrease".
QString findingCodeText(FindingCode code);

// One run of the same fault. `from` and `to` are the first and last day (and hour, -1 for a
// daily archive) the run covers; `records` are the indices, in the checked list, of the records
// that show it: those of the run, and for a gap or a decrease the records next to it.
struct ContinuityFinding {
    FindingCode code = FindingCode::MissingDays;
    QDate fromDate;
    int fromHour = -1;
    QDate toDate;
    int toHour = -1;
    QString detail; // "3 суток", "Q1: 1234.5 → 12.0"
    std::vector<std::size_t> records;
};

struct ContinuityInput {
    bool hourly = false;
    // The header's read time (read_time.h); 0 or less when it is unknown, which checks no record
    // for being in the future.
    double readTime = 0;
    // True when the list is in the meter's memory order (a read, raw blocks); a sorted list
    // (a data file) has no order of its own to check.
    bool memoryOrder = false;
};

// The findings in date order. Records whose date (or hour) is no valid one take no part.
// Linear in the records apart from sorting them when they are not in date order yet.
std::vector<ContinuityFinding> checkContinuity(const RecordList& records,
                                               const ContinuityInput& input);

// "дд.мм.гггг", or "дд.мм.гггг ЧЧ:00" when `hour` is 0..23.
QString findingPointText(const QDate& date, int hour);

} // namespace kelvo
