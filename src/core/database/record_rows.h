// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QDate>
#include <QStringList>

#include "common/status.h"

namespace kelvo {

class ArchiveDatabase;

// One dated record of one read on its way into the tables.
struct RecordRow {
    int meter = 0;
    QDate day;
    std::uint8_t third = 0; // the status byte of a daily record, the hour of an hourly one
    qint64 readId = 0;
    int recordIndex = 0;            // its place in the read's archive
    std::array<float, 12> values{}; // in the order of recordValueColumns()
};

// A day as both engines take it, yyyy-mm-dd, written into `text` (10 bytes); gives its length.
int writeIsoDay(const QDate& day, char* text);

// Which columns of a row a table takes.
enum class RowShape {
    Key,     // meter, day (and hour): the touched keys
    Record,  // the key, the status byte or hour, the values and the read: a record table
    Reading, // a record and its place in the read: a history table
};

// The columns of `shape`, in the order the rows are written.
QStringList rowColumns(bool hourly, RowShape shape);

// Hands the fields of `row` as `shape` has them, in the order of rowColumns(), to `out`, which
// writes them the way its engine takes them: out.integer(qint64), out.day(QDate) and
// out.value(float), where a value that is not a number is a missing one.
template <class Out> void putRow(const RecordRow& row, bool hourly, RowShape shape, Out& out) {
    out.integer(row.meter);
    out.day(row.day);
    if (shape == RowShape::Key) {
        if (hourly)
            out.integer(row.third);
        return;
    }
    out.integer(row.third);
    for (const float value : row.values)
        out.value(value);
    out.integer(row.readId);
    if (shape == RowShape::Reading)
        out.integer(row.recordIndex);
}

// Writes `rows` into `table` inside the open write transaction, the engine's fastest way:
// COPY on a server, one prepared statement through SQLite's own interface on a file.
Status writeRecordRows(ArchiveDatabase& database, const QString& table, bool hourly, RowShape shape,
                       const std::vector<RecordRow>& rows);

} // namespace kelvo
