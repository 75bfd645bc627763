// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_columns.h"

#include <cmath>
#include <limits>

namespace kelvo {

// The list is built once, on the first call, and the same reference is returned after that. Its
// order is the order of RecordRow::values and of the value columns in every table, so reordering
// it moves values between columns. Each entry pairs a SQL column name, the field name `db changes`
// reports and the ArchiveRecord member it reads.
const QList<RecordColumn>& recordValueColumns() {
    static const QList<RecordColumn> columns{
        {QStringLiteral("heat1"), QStringLiteral("heat1"), &ArchiveRecord::heat1},
        {QStringLiteral("heat2"), QStringLiteral("heat2"), &ArchiveRecord::heat2},
        {QStringLiteral("temp1"), QStringLiteral("temp1"), &ArchiveRecord::temp1},
        {QStringLiteral("temp2"), QStringLiteral("temp2"), &ArchiveRecord::temp2},
        {QStringLiteral("temp3"), QStringLiteral("temp3"), &ArchiveRecord::temp3},
        {QStringLiteral("temp4"), QStringLiteral("temp4"), &ArchiveRecord::temp4},
        {QStringLiteral("volume1"), QStringLiteral("volume1"), &ArchiveRecord::volume1},
        {QStringLiteral("volume2"), QStringLiteral("volume2"), &ArchiveRecord::volume2},
        {QStringLiteral("volume3"), QStringLiteral("volume3"), &ArchiveRecord::volume3},
        {QStringLiteral("volume4"), QStringLiteral("volume4"), &ArchiveRecord::volume4},
        {QStringLiteral("ambient_temp"), QStringLiteral("ambientTemp"),
         &ArchiveRecord::ambientTemp},
        {QStringLiteral("battery_volts"), QStringLiteral("batteryVolts"),
         &ArchiveRecord::batteryVolts},
    };
    return columns;
}

// NaN becomes a null QVariant typed as double, so the bound value stays a NULL of a real type. Any
// other float is widened to double, so 1.5f is stored as 1.5.
QVariant storedValue(float value) {
    if (std::isnan(value))
        return QVariant(QMetaType::fromType<double>());
    return double(value);
}

// The inverse of storedValue: NULL comes back as a quiet NaN, and a stored double is narrowed back
// to float.
float valueFromStored(const QVariant& stored) {
    if (stored.isNull())
        return std::numeric_limits<float>::quiet_NaN();
    return float(stored.toDouble());
}

// Plain == is false for NaN against NaN, so the both-NaN case is checked first. This matches the
// SQL's IS DISTINCT FROM, which treats two NULLs as equal.
bool sameStoredValue(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

} // namespace kelvo
