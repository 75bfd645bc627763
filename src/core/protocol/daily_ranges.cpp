#include "daily_ranges.h"

#include <algorithm>

#include "block_transfer.h"
#include "record_decoder.h"

namespace kelvo {
namespace {

// Today's record is the newest, just below the pointer; a later date means today's record.
int recordAddress(int archivePointer, const QDate& today, const QDate& date) {
    const qint64 daysBack = std::max<qint64>(date.daysTo(today), 0);
    return int(std::max<qint64>(archivePointer - kRecordSize - kRecordSize * daysBack,
                                std::numeric_limits<int>::min() / 2));
}

// Below address 64 lies block 0, and at or above the pointer lie slots of an older lap.
DailyRange clampedRange(int archivePointer, int low, int high) {
    DailyRange range;
    range.low = std::max(low, kFirstRecordAddress);
    range.high = std::min(high, archivePointer - kRecordSize);
    if (range.high < range.low)
        return range;
    range.blocks = (range.high - range.low) / kBlockSize + 1;
    return range;
}

} // namespace

DailyRange currentMonthRange(int archivePointer, const QDate& today) {
    const QDate first(today.year(), today.month(), 1);
    return clampedRange(archivePointer, recordAddress(archivePointer, today, first),
                        recordAddress(archivePointer, today, today));
}

DailyRange intervalRange(int archivePointer, const QDate& today, const QDate& from,
                         const QDate& to) {
    const QDate last = std::max(from, to);
    return clampedRange(archivePointer, recordAddress(archivePointer, today, from),
                        recordAddress(archivePointer, today, last));
}

} // namespace kelvo
