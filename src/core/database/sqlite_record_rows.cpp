// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_row_writers.h"

#include <cmath>

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

namespace kelvo {
namespace {

// Yields the raw SQLite connection behind Qt's driver. It yields null when the database is closed,
// has no driver, is not QSQLITE, or its handle's type name is not "sqlite3*". That type check is
// what makes the cast below sound.
sqlite3* connectionOf(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver() || db.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Wraps SQLite's message for the connection's latest failure, so it has to be called before
// another call on the connection replaces that message.
Status failure(sqlite3* connection) {
    return Status::storage(Problem::DatabaseFailed, {},
                           QString::fromUtf8(sqlite3_errmsg(connection)));
}

// The text of a day, which SQLite reads where it lies until the statement's next step.
using DayText = char[10];

// Binds the fields of one row in order, as Qt's driver would have stored them: days as
// yyyy-mm-dd text, values as doubles, "not a number" as NULL.
class Binder {
public:
    // `day` belongs to the caller and must outlive the step. Days are bound with SQLITE_STATIC, so
    // SQLite reads that buffer in place.
    Binder(sqlite3_stmt* statement, DayText& day) : statement_(statement), day_(day) {}

    // Each bind takes the next parameter. Positions start at 0 and are pre-incremented, giving
    // SQLite's 1-based numbering.
    void integer(qint64 value) { check(sqlite3_bind_int64(statement_, ++position_, value)); }
    void day(const QDate& date) {
        const int size = writeIsoDay(date, day_);
        check(sqlite3_bind_text(statement_, ++position_, day_, size, SQLITE_STATIC));
    }
    // NaN binds as NULL, and any other float is widened to double, so 2.5f binds 2.5.
    void value(float value) {
        check(std::isnan(value) ? sqlite3_bind_null(statement_, ++position_)
                                : sqlite3_bind_double(statement_, ++position_, double(value)));
    }
    bool ok() const { return ok_; }

private:
    // Sticky: once one bind fails, ok() stays false for the rest of the row, although later binds
    // still run.
    void check(int code) { ok_ = ok_ && code == SQLITE_OK; }

    sqlite3_stmt* statement_;
    DayText& day_;
    int position_ = 0;
    bool ok_ = true;
};

} // namespace

// Prepares one INSERT with a "?" for each column, so three columns give VALUES (?, ?, ?). That
// statement is then stepped once per row. It stops at the first failed bind or step and returns
// SQLite's message; rows already stepped are not undone here.
Status insertRowsIntoSqlite(const QSqlDatabase& db, const QString& table, bool hourly,
                            RowShape shape, const std::vector<RecordRow>& rows) {
    sqlite3* connection = connectionOf(db);
    if (!connection)
        return {StatusCode::StorageFailed,  Problem::DatabaseFailed, {}, {}, {},
                Problem::NoSqliteConnection};
    const QStringList columns = rowColumns(hourly, shape);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QByteArray sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
            .toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement, nullptr) !=
        SQLITE_OK)
        return failure(connection);
    Status status;
    // One buffer for the whole run. The reset after each row ends SQLite's use of it before the
    // next row binds into it.
    DayText day{};
    for (const RecordRow& row : rows) {
        Binder binder(statement, day);
        putRow(row, hourly, shape, binder);
        if (!binder.ok() || sqlite3_step(statement) != SQLITE_DONE) {
            status = failure(connection);
            break;
        }
        sqlite3_reset(statement);
    }
    // Finalized on both the success and failure paths, after failure() has already read the
    // message.
    sqlite3_finalize(statement);
    return status;
}

} // namespace kelvo
