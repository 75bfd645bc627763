#include "read_time.h"

#include <cmath>

namespace kelvo {
namespace {

const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
// 01.01.0100 .. 31.12.9999, the range a date of the archive can take.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958466.0;

} // namespace

QDateTime readTimeToDateTime(double days) {
    const ReadTimeParts parts = readTimeParts(days);
    return QDateTime(parts.date, parts.time);
}

ReadTimeParts readTimeParts(double days) {
    if (!std::isfinite(days) || days < kFirstDay || days >= kLastDay)
        return {kEpoch, QTime(0, 0)};
    // Negative values count the whole days back and the fraction forward, as the stored form
    // does: -1.25 is 29.12.1899 6:00.
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    qint64 ms = std::llround(fraction * kMsPerDay);
    qint64 dayCount = qint64(whole);
    if (ms >= qint64(kMsPerDay)) {
        ms -= qint64(kMsPerDay);
        dayCount += days < 0 ? -1 : 1;
    }
    return {kEpoch.addDays(dayCount), QTime::fromMSecsSinceStartOfDay(int(ms))};
}

double dateTimeToReadTime(const QDateTime& dateTime) {
    const double whole = double(kEpoch.daysTo(dateTime.date()));
    const double fraction = dateTime.time().msecsSinceStartOfDay() / kMsPerDay;
    return whole >= 0 ? whole + fraction : whole - fraction;
}

} // namespace kelvo
