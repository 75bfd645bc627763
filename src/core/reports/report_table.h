// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include <QList>
#include <QString>

#include "protocol/archive_record.h"
#include "protocol/variant.h"

namespace kelvo {

// What the totals of a report column are.
enum class ColumnTotal {
    None,    // date, hour, ambient temperature, battery
    Range,   // a meter total: the largest value of the group minus the smallest
    Average, // a temperature: the mean of the values that are not zero
};

// One value a report row carries: which of the record's values, and its number form, fixed
// `precision`/2 (12/2 for totals, 5/2 for temperatures and the battery), or a whole number cut
// towards zero when `precision` is 0 (the ambient temperature).
struct ReportField {
    float ArchiveRecord::*value;
    int precision;
};

using ReportFields = std::span<const ReportField>;

// The values behind the date (and hour) of a variant's rows, in their order; daily and hourly
// rows carry the same.
ReportFields reportFields(Variant variant);

// One printed row: what its first column shows (the record's date text as it stands in a
// daily report, the hour as "7:00" in an hourly one) and the record's values of the variant's
// fields, in the columns' order behind it.
struct ReportRow {
    QString first;
    QList<float> values;
};

ReportRow dailyRow(const ArchiveRecord& record, ReportFields fields);
ReportRow hourlyRow(const ArchiveRecord& record, ReportFields fields);

// A column's total over a group's rows; none while there is nothing to total (a range of no
// rows, an average of no value that is not zero).
using ColumnTotalValue = std::optional<float>;

// A period or a day of a report: its heading text, its rows and, once counted, the totals of
// every column (none for the columns that have no total).
struct ReportGroup {
    QString text;
    QList<ReportRow> rows;
    QList<ColumnTotalValue> totals;
};

// What a report's table prints, as values: the groups with their rows, and how each column is
// printed and totalled. Column 0 is the date or hour; column k shows field k - 1. Texts are
// made when a cell prints.
struct ReportTable {
    ReportFields fields;
    QList<ColumnTotal> columns;
    QList<ReportGroup> groups;

    // Counts every group's totals from its rows, in single precision as the meter's values
    // are, and from the numbers as printed, so that a column adds up on paper.
    void countTotals();

    // The text of `column` in `row`: "???" for a temperature of zero, which the meter writes
    // for a sensor that is off.
    QString cellText(const ReportRow& row, int column) const;
    // "1234.50" (12/2) for a range, empty when none; "65.00" (5/2) for an average, "???" when
    // none.
    QString totalText(const ReportGroup& group, int column) const;
};

} // namespace kelvo
