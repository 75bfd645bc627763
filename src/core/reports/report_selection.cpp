/*
 * Maps the print range's dates onto record indices. recordDates parses each record's date text
 * once and stops at the first bad one. lastIndexBefore scans the parsed dates from the front and
 * stops at the first one past the moment, so its results hold only for dates in ascending order.
 * dailyRange applies it to both ends with the pickers' times, and ticked filters the hourly
 * report's days.
 */
#include "report_selection.h"

#include "common/date_text.h"

namespace kelvo {

bool recordDates(const RecordList& records, QList<QDate>& dates, QString& error) {
    dates.clear();
    dates.reserve(qsizetype(records.size()));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const QDate date = parseDateText(records[i]->dateText);
        if (!date.isValid()) {
            error = QStringLiteral("Неверная дата в записи %1: %2")
                        .arg(i + 1)
                        .arg(records[i]->dateText);
            return false;
        }
        dates.append(date);
    }
    return true;
}

int lastIndexBefore(const QList<QDate>& dates, const QDate& day, const QTime& time) {
    // At midnight a record dated `day` already counts as reached; at any later time it counts as
    // before. For example, with dates 1, 2 and 3 March, day 2 March at 22:54:52 returns 1.
    const bool atMidnight = time == QTime(0, 0);
    for (int i = 0; i < dates.size(); ++i) {
        if (dates[i] > day || (dates[i] == day && atMidnight))
            return i - 1;
    }
    return int(dates.size()) - 1;
}

RecordRange dailyRange(const QList<QDate>& dates, const QDate& from, const QDate& to) {
    RecordRange range;
    // A `from` before every record gives -1, which is raised to 0.
    range.first = std::max(0, lastIndexBefore(dates, from, kRangeStartTime));
    // A `to` before every record gives -1, so last < first and nothing prints.
    range.last = lastIndexBefore(dates, to, kRangeEndTime);
    return range;
}

QStringList ticked(const QStringList& dates, const QStringList& wanted) {
    QStringList days;
    // The result follows the order of `dates`, not that of `wanted`, and a date listed twice in
    // `dates` appears twice.
    for (const QString& date : dates) {
        if (wanted.contains(date))
            days.append(date);
    }
    return days;
}

} // namespace kelvo
