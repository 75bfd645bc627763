// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_row_writers.h"

#include <array>
#include <charconv>
#include <cmath>

#include "postgres_copy.h"

namespace kelvo {
namespace {

// The fields of one row in COPY's text form.
class CopyFields {
public:
    explicit CopyFields(CopyRows& rows) : rows_(rows) {}

    void integer(qint64 value) { rows_.field(value); }
    // A day as the server reads it, yyyy-mm-dd.
    void day(const QDate& date) {
        std::array<char, 10> text{};
        rows_.field(QByteArray(text.data(), writeIsoDay(date, text.data())));
    }
    // "Not a number" is kept as NULL on every engine; otherwise the shortest text that reads
    // back as the same float (the server reads it as a float too).
    void value(float value) {
        if (std::isnan(value)) {
            rows_.field(QString());
            return;
        }
        if (std::isinf(value)) {
            rows_.field(QByteArray(value > 0 ? "Infinity" : "-Infinity"));
            return;
        }
        std::array<char, 32> text{};
        const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
        rows_.field(QByteArray(text.data(), qsizetype(written.ptr - text.data())));
    }

private:
    CopyRows& rows_;
};

} // namespace

Status copyRowsIntoPostgres(const QSqlDatabase& db, const QString& table, bool hourly,
                            RowShape shape, const std::vector<RecordRow>& rows) {
    CopyRows copy;
    CopyFields fields(copy);
    for (const RecordRow& row : rows) {
        putRow(row, hourly, shape, fields);
        copy.endRow();
    }
    return copyIntoTable(db, table, rowColumns(hourly, shape), copy);
}

} // namespace kelvo
