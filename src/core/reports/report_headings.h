#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "protocol/meter_header.h"

namespace kelvo {

// "Адрес: ...  Владелец: ..." of the archive's meter.
QString addressLine(const QString& address, const QString& owner);
// "N: 1234"
QString meterNumberText(std::int32_t meterNumber);
// "Наработка: 5678 ч."
QString operatingHoursText(std::int32_t hours);
// "Архив суточных показаний за период с 01.03.2007 по 10.03.2007"
QString periodText(const QDate& from, const QDate& to);
// The address line, a line break and the time of the current readings.
QString addressAndReadTimeText(const QString& address, const QString& owner, double readTime);

// The meter's current readings beside the daily report's table, one text a line: the heat,
// temperatures, volumes and masses on the left, pulse weights and battery on the right. A
// temperature whose sensor is not connected reads "Не подключен.". Empty for R3K meters.
struct SummaryMemos {
    QStringList left;
    QStringList right;
};
SummaryMemos dailySummary(const MeterHeader& header);

// The support contact line of the report footers, with the program's version.
QString supportLine();

} // namespace kelvo
