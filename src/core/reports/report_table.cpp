// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_table.h"

#include <algorithm>

#include "common/number_text.h"

namespace kelvo {
namespace {

constexpr ReportField kHeat1{&ArchiveRecord::heat1, 12};
constexpr ReportField kHeat2{&ArchiveRecord::heat2, 12};
constexpr ReportField kTemp1{&ArchiveRecord::temp1, 5};
constexpr ReportField kTemp2{&ArchiveRecord::temp2, 5};
constexpr ReportField kTemp3{&ArchiveRecord::temp3, 5};
constexpr ReportField kTemp4{&ArchiveRecord::temp4, 5};
constexpr ReportField kVolume1{&ArchiveRecord::volume1, 12};
constexpr ReportField kVolume2{&ArchiveRecord::volume2, 12};
constexpr ReportField kVolume3{&ArchiveRecord::volume3, 12};
constexpr ReportField kVolume4{&ArchiveRecord::volume4, 12};
constexpr ReportField kAmbient{&ArchiveRecord::ambientTemp, 0};
constexpr ReportField kBattery{&ArchiveRecord::batteryVolts, 5};

constexpr ReportField kFieldsR1K[] = {kHeat1,   kTemp1,   kTemp2,   kVolume1, kVolume2,
                                      kVolume3, kVolume4, kAmbient, kBattery};
constexpr ReportField kFieldsR2K[] = {kHeat1, kTemp1, kTemp2,   kVolume1, kVolume2,
                                      kHeat2, kTemp3, kVolume3, kAmbient, kBattery};
constexpr ReportField kFieldsR3K[] = {kHeat1, kTemp1, kTemp2,   kVolume1, kVolume2, kHeat2,
                                      kTemp3, kTemp4, kVolume3, kVolume4, kAmbient, kBattery};
// One span per variant, R1K, R2K and R3K, from which forVariant picks.
constexpr ReportFields kFields[] = {kFieldsR1K, kFieldsR2K, kFieldsR3K};

QString valueText(float value, const ReportField& field) {
    return field.precision == 0 ? wholeText(value) : fixedText(value, field.precision, 2);
}

// values[k] belongs to fields[k] and so to table column k + 1.
QList<float> fieldValues(const ArchiveRecord& record, ReportFields fields) {
    QList<float> values;
    values.reserve(qsizetype(fields.size()));
    for (const ReportField& field : fields)
        values.append(record.*field.value);
    return values;
}

// The value a reader sees in the cell: the text rounds it, and the totals add what is seen.
float printedValue(float value, const ReportField& field) {
    // The value goes through its own cell text. For example, 100.004 at 12/2 prints "100.00" and
    // totals as 100.00; with a precision of 0, -3.7 totals as -3.
    return valueText(value, field).trimmed().toFloat();
}

ColumnTotalValue columnTotal(const QList<ReportRow>& rows, ColumnTotal kind,
                             const ReportField& field, qsizetype index) {
    if (kind == ColumnTotal::None || rows.isEmpty())
        return std::nullopt;
    if (kind == ColumnTotal::Range) {
        // The range is seeded from the first row, so the minimum and maximum come from real values
        // and not from 0.
        float minimum = printedValue(rows.first().values.value(index), field);
        float maximum = minimum;
        for (const ReportRow& row : rows) {
            const float value = printedValue(row.values.value(index), field);
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
        }
        return maximum - minimum;
    }
    float sum = 0;
    int count = 0;
    for (const ReportRow& row : rows) {
        const float value = printedValue(row.values.value(index), field);
        if (value != 0) {
            sum += value;
            ++count;
        }
    }
    return count == 0 ? std::nullopt : ColumnTotalValue(sum / float(count));
}

} // namespace

ReportFields reportFields(Variant variant) {
    return forVariant(kFields, variant);
}

ReportRow dailyRow(const ArchiveRecord& record, ReportFields fields) {
    return {record.dateText, fieldValues(record, fields)};
}

ReportRow hourlyRow(const ArchiveRecord& record, ReportFields fields) {
    return {QString::number(record.statusByte) + QStringLiteral(":00"),
            fieldValues(record, fields)};
}

// Each group gets one total per column. Column 0 gets none, and so does every column past the
// fields. Totals from an earlier count are cleared first, so calling this again does not pile them
// up.
void ReportTable::countTotals() {
    for (ReportGroup& group : groups) {
        group.totals.clear();
        group.totals.append(std::nullopt); // the date or hour
        for (qsizetype column = 1; column < columns.size(); ++column) {
            const auto field = std::size_t(column - 1);
            group.totals.append(field < fields.size() ? columnTotal(group.rows, columns[column],
                                                                    fields[field], column - 1)
                                                      : std::nullopt);
        }
    }
}

QString ReportTable::cellText(const ReportRow& row, int column) const {
    if (column == 0)
        return row.first;
    const auto field = std::size_t(column - 1);
    if (field >= fields.size() || column - 1 >= row.values.size())
        return {};
    const float value = row.values[column - 1];
    if (columns.value(column) == ColumnTotal::Average && printedValue(value, fields[field]) == 0)
        return QStringLiteral("???");
    // A value has always printed with a blank behind it, a little off the right frame line.
    return valueText(value, fields[field]) + QLatin1Char(' ');
}

QString ReportTable::totalText(const ReportGroup& group, int column) const {
    const ColumnTotalValue total = group.totals.value(column);
    // A column past the list reads as the enum's default, None, and prints empty.
    switch (columns.value(column)) {
    case ColumnTotal::None:
        break;
    case ColumnTotal::Range:
        return total ? fixedText(*total, 12, 2) : QString();
    case ColumnTotal::Average:
        return total ? fixedText(*total, 5, 2) : QStringLiteral("???");
    }
    return {};
}

} // namespace kelvo
