/*
 * Formats dates, times and date-times as day.month.year and hour:minutes:seconds texts, and parses
 * such a date back.
 */
#include "date_text.h"

namespace kelvo {

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString timeText(const QTime& time) {
    return time.toString(QStringLiteral("H:mm:ss"));
}

QString dateTimeText(const QDateTime& dateTime) {
    const QString date = dateText(dateTime.date());
    // A date-time at exactly 0:00:00 reads as a plain date, with no time part.
    if (dateTime.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + timeText(dateTime.time());
}

QDate parseDateText(const QString& text) {
    // Blanks around the text are ignored. Anything not in dd.MM.yyyy form gives an invalid QDate.
    return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

} // namespace kelvo
