#pragma once

#include <QDateTime>

namespace kelvo {

// Read times are kept as days since 30.12.1899 with the time of day as the fraction, the form
// the data files carry. A value that is no finite date in range shows as 30.12.1899.
QDateTime readTimeToDateTime(double days);
// The same as a date and a time of day. No time zone takes part, so a read time that falls into
// a daylight-saving gap of the local zone keeps its time, and a whole folder of them converts
// quickly.
struct ReadTimeParts {
    QDate date;
    QTime time;
};
ReadTimeParts readTimeParts(double days);
double dateTimeToReadTime(const QDateTime& dateTime);

} // namespace kelvo
