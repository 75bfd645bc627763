#pragma once

#include <cstdint>

#include <QDate>
#include <QTime>

#include "sim/meter_images.h"

namespace kelvo::test {

// The memories of a simulated meter of `variant` with `days` daily and `hours` hourly records
// up to `today` at `now`.
inline MeterImages meterImages(Variant variant, const QDate& today, int days, int hours, int number,
                               const QTime& now = QTime(12, 0)) {
    ImageOptions options;
    options.variant = variant;
    options.today = today;
    options.now = now;
    options.days = days;
    options.hours = hours;
    options.meterNumber = number;
    return generateMeterImages(options);
}

} // namespace kelvo::test
