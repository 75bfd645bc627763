// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqlite_record_rows.h"

#include <cmath>

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

namespace kelvo {
namespace {

sqlite3* connectionOf(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver() || db.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

Status failure(sqlite3* connection) {
    return {StatusCode::StorageFailed, QString::fromUtf8(sqlite3_errmsg(connection))};
}

// Binds the fields of one row in order, as Qt's driver would have stored them: days as
// yyyy-mm-dd text, values as doubles, "not a number" as NULL.
class Binder {
public:
    explicit Binder(sqlite3_stmt* statement) : statement_(statement) {}

    void integer(qint64 value) { check(sqlite3_bind_int64(statement_, ++position_, value)); }
    void day(const QDate& date) {
        char text[10];
        const int size = writeIsoDay(date, text);
        check(sqlite3_bind_text(statement_, ++position_, text, size, SQLITE_TRANSIENT));
    }
    void value(float value) {
        check(std::isnan(value) ? sqlite3_bind_null(statement_, ++position_)
                                : sqlite3_bind_double(statement_, ++position_, double(value)));
    }
    bool ok() const { return ok_; }

private:
    void check(int code) { ok_ = ok_ && code == SQLITE_OK; }

    sqlite3_stmt* statement_;
    int position_ = 0;
    bool ok_ = true;
};

} // namespace

Status insertRowsIntoSqlite(const QSqlDatabase& db, const QString& table, bool hourly,
                            RowShape shape, const std::vector<RecordRow>& rows) {
    sqlite3* connection = connectionOf(db);
    if (!connection)
        return {StatusCode::StorageFailed, QStringLiteral("нет соединения с базой SQLite")};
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
    for (const RecordRow& row : rows) {
        Binder binder(statement);
        putRow(row, hourly, shape, binder);
        if (!binder.ok() || sqlite3_step(statement) != SQLITE_DONE) {
            status = failure(connection);
            break;
        }
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    return status;
}

} // namespace kelvo
