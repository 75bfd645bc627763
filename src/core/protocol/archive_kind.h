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
};

QStringList archiveKindTexts();

// Kinds 0..2 (and no selection) are laid out by day; the others by hour.
constexpr bool isHourlyKind(int kind) {
    return kind >= kHourlyLastMonth;
}
// Kinds that read only the meter header.
constexpr bool isHeaderOnlyKind(int kind) {
    return kind == kHourlyLastMonth || kind == kHourlyCurrentMonth || kind == kHourlyForDate;
}

} // namespace kelvo
