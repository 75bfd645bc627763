// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_rows.h"

#include "archive_database.h"
#include "record_row_writers.h"
#include "record_tables.h"

namespace kelvo {

// Digits are written from the right, and each put fills `width` places with leading zeros, so
// month 3 becomes "03". No terminating zero is written, which is why `text` needs exactly 10
// bytes.
int writeIsoDay(const QDate& day, char* text) {
    const auto put = [&](int at, int value, int width) {
        for (int k = width - 1; k >= 0; --k, value /= 10)
            text[at + k] = char('0' + value % 10);
    };
    put(0, day.year(), 4);
    text[4] = '-';
    put(5, day.month(), 2);
    text[7] = '-';
    put(8, day.day(), 2);
    return 10;
}

// The Key shape stops after the key and adds hour only for hourly tables. The other shapes add the
// third column, then valueColumns without its first entry on daily tables: that entry is
// status_byte, already added as the third column. This keeps the order putRow writes in.
QStringList rowColumns(bool hourly, RowShape shape) {
    const RecordTables& t = recordTables(hourly);
    QStringList columns{QStringLiteral("meter"), QStringLiteral("day")};
    if (shape == RowShape::Key) {
        if (hourly)
            columns << t.third;
        return columns;
    }
    columns << t.third;
    columns << t.valueColumns().mid(hourly ? 0 : 1);
    columns << QStringLiteral("read_id");
    if (shape == RowShape::Reading)
        columns << QStringLiteral("record_index");
    return columns;
}

// With no rows, no statement is sent. Otherwise the dialect's copiesInBulk flag picks COPY, and
// every other engine goes through SQLite's own interface.
Status writeRecordRows(ArchiveDatabase& database, const QString& table, bool hourly, RowShape shape,
                       const std::vector<RecordRow>& rows) {
    if (rows.empty())
        return {};
    if (database.dialect().copiesInBulk)
        return copyRowsIntoPostgres(database.connection(), table, hourly, shape, rows);
    return insertRowsIntoSqlite(database.connection(), table, hourly, shape, rows);
}

} // namespace kelvo
