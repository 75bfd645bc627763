#pragma once

#include <cstdint>
#include <span>

#include <QDate>
#include <QString>

#include "protocol/archive_record.h"

namespace kelvo {

// One value a report line carries: which of the record's values, and its number form, fixed
// `precision`/2 (12/2 for totals, 5/2 for temperatures and the battery), or a whole number cut
// towards zero when `precision` is 0 (the ambient temperature).
struct ReportField {
    float ArchiveRecord::*value;
    int precision;
};

using ReportFields = std::span<const ReportField>;

// The values behind the date (and hour) of a variant's lines, in their order; daily and hourly
// lines carry the same. Empty for an unknown variant.
ReportFields reportFields(std::uint8_t variantCode);

// One printed record as one text: ";" + date + ";" + value + " ;" + value + " ;" ... The cells
// of a row take their fields out of it; no field holds a ";". The daily line carries the
// record's date text as it stands.
QString dailyReportLine(const ArchiveRecord& record, ReportFields fields);
// The hourly line carries the date as dd.mm.yyyy and the hour as "7:00;" behind it. `date` is
// the record's date text read as a date.
QString hourlyReportLine(const ArchiveRecord& record, const QDate& date, ReportFields fields);

// Field `index` of a report or totals line, counting the ";" from `start` on: the characters
// after the index-th separator up to the next one. The last character of the line is never
// read, so a value keeps the blank that stands before its " ;". Empty for an empty line.
QString reportField(const QString& line, int index, int start = 0);

// Where the hourly lines' fields begin: behind ";" and the ten characters of the date.
constexpr int kHourlyFieldStart = 11;

} // namespace kelvo
