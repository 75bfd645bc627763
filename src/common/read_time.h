#pragma once

#include <QDateTime>

namespace kelvo {

// Read times are kept as days since 30.12.1899 with the time of day as the fraction, the form
// the data files carry. A value that is no finite date in range shows as 30.12.1899.
QDateTime readTimeToDateTime(double days);
double dateTimeToReadTime(const QDateTime& dateTime);

} // namespace kelvo
