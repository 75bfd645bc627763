// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <charconv>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "database/archive_database.h"

namespace kelvo::test {

// What a database holds of the reads and their records, one line per row, in an order of its
// own (reads by file name rather than by their generated ids), so that two databases that hold
// the same compare equal whatever order their rows went in. Values print as floats, the same on
// every engine; a missing one as "-".
inline QStringList storedTables(ArchiveDatabase& database) {
    const auto text = [](const QVariant& value) {
        if (value.isNull())
            return QStringLiteral("-");
        if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
            return value.toString();
        char digits[32];
        const auto written = std::to_chars(digits, digits + sizeof digits, float(value.toDouble()));
        return QString::fromLatin1(digits, written.ptr - digits);
    };
    const char* const queries[] = {
        "SELECT 'read', file_name, meter, kind FROM reads",
        "SELECT 'daily', d.meter, d.day, d.status_byte, d.heat1, d.heat2, d.temp1, d.temp2, "
        "d.temp3, d.temp4, d.volume1, d.volume2, d.volume3, d.volume4, d.ambient_temp, "
        "d.battery_volts, r.file_name FROM daily_records d JOIN reads r ON r.id = d.read_id",
        "SELECT 'hourly', h.meter, h.day, h.hour, h.heat1, h.heat2, h.temp1, h.temp2, h.temp3, "
        "h.temp4, h.volume1, h.volume2, h.volume3, h.volume4, h.ambient_temp, h.battery_volts, "
        "r.file_name FROM hourly_records h JOIN reads r ON r.id = h.read_id",
        "SELECT 'daily read', d.meter, d.day, r.file_name, d.record_index, d.status_byte, "
        "d.heat1, d.heat2, d.temp1, d.temp2, d.temp3, d.temp4, d.volume1, d.volume2, d.volume3, "
        "d.volume4, d.ambient_temp, d.battery_volts FROM daily_record_reads d JOIN reads r ON "
        "r.id = d.read_id",
        "SELECT 'hourly read', h.meter, h.day, h.hour, r.file_name, h.record_index, h.heat1, "
        "h.heat2, h.temp1, h.temp2, h.temp3, h.temp4, h.volume1, h.volume2, h.volume3, "
        "h.volume4, h.ambient_temp, h.battery_volts FROM hourly_record_reads h JOIN reads r ON "
        "r.id = h.read_id",
        "SELECT 'change', c.meter, c.day, c.hour, c.field, c.old_value, c.new_value, o.file_name, "
        "n.file_name FROM record_changes c JOIN reads o ON o.id = c.old_read_id JOIN reads n ON "
        "n.id = c.new_read_id",
    };
    QStringList rows;
    for (const char* sql : queries) {
        QSqlQuery query(database.connection());
        if (!query.exec(QString::fromLatin1(sql)))
            return {queryCause(query)};
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << text(query.value(i));
            rows << fields.join(QLatin1Char(' '));
        }
    }
    rows.sort();
    return rows;
}

} // namespace kelvo::test
