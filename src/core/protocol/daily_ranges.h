#pragma once

#include <QDate>

namespace kelvo {

// The slice of the daily memory that a part of the daily archive needs. Records lie one per
// day below the archive pointer, today's at pointer - 32. Blocks start at `low` and follow
// every 64 bytes; a record is taken when its address is at most `high`.
struct DailyRange {
    int low = 64;
    int high = 0;
    int blocks = 0;
};

// The current month: from the 1st to today.
DailyRange currentMonthRange(int archivePointer, const QDate& today);
// The days from `from` to the later of `from` and `to`.
DailyRange intervalRange(int archivePointer, const QDate& today, const QDate& from,
                         const QDate& to);

} // namespace kelvo
