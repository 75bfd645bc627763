#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace kelvo {

// Dates as "dd.mm.yyyy" and times as "H:mm:ss", independent of the system locale and zone.
QString dateText(const QDate& date);
QString timeText(const QTime& time);
// The date, a blank and the time; the time is left out at exactly midnight.
QString dateTimeText(const QDateTime& dateTime);
QString dateTimeText(const QDate& date, const QTime& time);
// Parses "dd.mm.yyyy"; an invalid QDate when the text is not a real date.
QDate parseDateText(const QString& text);

} // namespace kelvo
