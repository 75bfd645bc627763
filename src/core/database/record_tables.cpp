// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_tables.h"

#include "record_columns.h"

namespace kelvo {

// Both descriptions are built once and shared. The daily one's third column is status_byte, which
// is a value. The hourly one's is hour, which keyList and keyMatch also make part of the key.
const RecordTables& recordTables(bool hourly) {
    static const RecordTables daily{
        QStringLiteral("daily_records"), QStringLiteral("daily_record_reads"),
        QStringLiteral("touched_daily"), QStringLiteral("status_byte"), false};
    static const RecordTables hourlyTables{
        QStringLiteral("hourly_records"), QStringLiteral("hourly_record_reads"),
        QStringLiteral("touched_hourly"), QStringLiteral("hour"), true};
    return hourly ? hourlyTables : daily;
}

QString RecordTables::keyList() const {
    return hourly ? QStringLiteral("meter, day, hour") : QStringLiteral("meter, day");
}

// Hourly tables add the hour to the match, so two rows of one day but different hours never pair.
QString RecordTables::keyMatch(const QString& a, const QString& b) const {
    QString match = QStringLiteral("%1.meter = %2.meter AND %1.day = %2.day").arg(a, b);
    if (hourly)
        match += QStringLiteral(" AND %1.hour = %2.hour").arg(a, b);
    return match;
}

// A daily table leads with status_byte, which is a value rather than a key. An hourly one leaves
// hour out because keyList already holds it. So a daily table gives 13 names and an hourly one 12.
QStringList RecordTables::valueColumns() const {
    QStringList columns;
    if (!hourly)
        columns << third;
    for (const RecordColumn& column : recordValueColumns())
        columns << column.sqlName;
    return columns;
}

// These stay in step with valueColumns index by index, because the SQL builders pair columns[i]
// with fields[i].
QStringList RecordTables::fieldNames() const {
    QStringList names;
    if (!hourly)
        names << kStatusByteField;
    for (const RecordColumn& column : recordValueColumns())
        names << column.fieldName;
    return names;
}

} // namespace kelvo
