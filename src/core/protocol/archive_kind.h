#pragma once

#include <QStringList>

namespace kelvo {

// The archive kinds, as the items of the kind selector.
enum ArchiveKind : int {
    kAllDaily = 0,
    kDailyCurrentMonth = 1,
    kDailyInterval = 2,
    kHourlyLastMonth = 3,
    kHourlyCurrentMonth = 4,
    kAllHourly = 5,
    kHourlyForDate = 6,
    kCardData = 7,
    // Daily: what the data folder holds of the meter, brought up to date with the days since.
    kDailySinceLastRead = 8,
};

QStringList archiveKindTexts();

// Kinds 3..6 are hourly and the card's kind 7 is laid out by hour too; kinds 0..2 and 8 (and
// no selection) are daily. Named one by one, so that a kind added later is not hourly by
// accident of its number.
constexpr bool isHourlyKind(int kind) {
    return (kind >= kHourlyLastMonth && kind <= kHourlyForDate) || kind == kCardData;
}
constexpr bool isDailyKind(int kind) {
    return (kind >= kAllDaily && kind <= kDailyInterval) || kind == kDailySinceLastRead;
}
// Kinds that read only the meter header.
constexpr bool isHeaderOnlyKind(int kind) {
    return kind == kHourlyLastMonth || kind == kHourlyCurrentMonth || kind == kHourlyForDate;
}

} // namespace kelvo
