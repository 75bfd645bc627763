// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive_database.h"

#include <atomic>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include "postgres_address.h"
#include "schema_migrations.h"
#include "storage/safe_write.h"

namespace kelvo {
namespace {

// How soon a statement that found the file busy outside SQLite's own waiting is tried again.
constexpr int kBusyRetryMs = 20;

// Each open gets a name of its own: Qt keeps connections by name, process-wide.
QString newConnectionName() {
    static std::atomic<quint64> counter{0};
    return QStringLiteral("kelvo-archive-db-%1").arg(++counter);
}

Status openFailed(const QString& path, const QString& cause, Problem reason = Problem::None,
                  const QString& place = {}) {
    return {StatusCode::StorageFailed, Problem::DatabaseNotOpened, path, place, cause, reason};
}

// A folder, a FIFO or a device under the name would hang or break the driver: only a regular
// file (or nothing yet) will do.
bool isUsableDatabasePath(const QString& path) {
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
}

// libpq words its errors over several lines ("connection ... failed: ...\n\tIs the server
// running ..."): one line reads better in a message box and a log.
QString errorCause(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.simplified();
}

void setSqliteFile(QSqlDatabase& db, const QString& path, int busyWaitMs) {
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyWaitMs));
}

void setPostgresAddress(QSqlDatabase& db, const PostgresAddress& address) {
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setUserName(address.user);
    db.setDatabaseName(address.database);
    db.setConnectOptions(address.options);
}

QStringList sqliteSessionSetUp() {
    return {QStringLiteral("PRAGMA journal_mode=WAL"),
            // A large import's transaction fits in the page cache instead of spilling pages
            // into the WAL again and again before its commit.
            QStringLiteral("PRAGMA cache_size=-65536")};
}

// SQLITE_BUSY and SQLITE_LOCKED, as the driver numbers them; a server's codes are never these.
bool isBusy(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6");
}

// The failures of SQLite a user can act on, by its result code (the driver's native code; a
// server's codes are letters and digits, never a plain small number).
Problem sqliteReason(const QSqlError& error) {
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number) & 0xFF;
    if (!number)
        return Problem::None;
    switch (code) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return Problem::DatabaseBusy;
    case 8: // SQLITE_READONLY
        return Problem::DatabaseReadOnly;
    case 10: // SQLITE_IOERR
        return Problem::DatabaseDiskFailed;
    case 13: // SQLITE_FULL
        return Problem::DatabaseDiskFull;
    default:
        return Problem::None;
    }
}

// Switching a new file into WAL mode needs the file to itself, and SQLite does not spend its
// busy time-out on that: another thread of this program opening the same new file at the same
// moment is told "database is locked" at once. Such a statement is tried again for as long as
// a lock would be waited for.
Status executeWaitingForTheFile(ArchiveDatabase& database, const QString& sql, int busyWaitMs) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QSqlQuery query(database.connection());
        if (query.exec(sql))
            return {};
        if (!isBusy(query.lastError()) || waited.elapsed() >= busyWaitMs)
            return queryFailure(database, query);
        QThread::msleep(kBusyRetryMs);
    }
}

QStringList postgresSessionSetUp() {
    // The server's notices ("relation already exists, skipping") are no news to a user.
    return {QStringLiteral("SET client_min_messages TO warning")};
}

} // namespace

QString queryCause(const QSqlQuery& query) {
    return errorCause(query.lastError());
}

Status queryFailure(const ArchiveDatabase& database, const QSqlQuery& query) {
    return {StatusCode::StorageFailed, Problem::DatabaseFailed,        database.path(), {},
            queryCause(query),         sqliteReason(query.lastError())};
}

ArchiveDatabase::ArchiveDatabase(QString name, QString path, const SqlDialect& dialect)
    : name_(std::move(name)), path_(std::move(path)), dialect_(dialect) {}

ArchiveDatabase::~ArchiveDatabase() {
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

Result<std::shared_ptr<ArchiveDatabase>> ArchiveDatabase::open(const DatabaseTarget& target) {
    return open(target, currentSchemaVersion());
}

Result<std::shared_ptr<ArchiveDatabase>> ArchiveDatabase::open(const DatabaseTarget& target,
                                                               int schemaVersion) {
    const QString& path = target.path;
    const bool postgres = target.isPostgres();
    PostgresAddress address;
    if (postgres) {
        if (Status parsed = parsePostgresUri(path, address); !parsed.ok())
            return {parsed, {}};
    }
    if (!postgres && !isUsableDatabasePath(path))
        return {openFailed(path, {}, Problem::NotRegularFile), {}};
    const SqlDialect& dialect = postgres ? postgresDialect() : sqliteDialect();
    std::shared_ptr<ArchiveDatabase> database(
        new ArchiveDatabase(newConnectionName(), path, dialect));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(dialect.driver, database->name_);
        if (!db.isValid())
            return {openFailed(path, {}, Problem::NoDatabaseDriver, dialect.driver), {}};
        if (postgres)
            setPostgresAddress(db, address);
        else
            setSqliteFile(db, path, target.busyWaitMs);
        if (!db.open())
            return {openFailed(path, errorCause(db.lastError()), sqliteReason(db.lastError())), {}};
    }
    const QStringList setUp = postgres ? postgresSessionSetUp() : sqliteSessionSetUp();
    for (const QString& sql : setUp) {
        // The first statement reads the file: one that is no database fails here.
        if (Status done = executeWaitingForTheFile(*database, sql, target.busyWaitMs); !done.ok())
            return {done.as(Problem::DatabaseNotOpened), {}};
    }
    if (Status migrated = migrateSchema(*database, schemaVersion); !migrated.ok())
        return {migrated.problem() == Problem::DatabaseNewer
                    ? migrated
                    : migrated.as(Problem::DatabaseNotOpened),
                {}};
    return {{}, database};
}

Status ArchiveDatabase::syncToDisk() {
    if (dialect_.bulkImportSettings.isEmpty())
        return {};
    // The log holds the commits that no checkpoint has copied yet; a checkpoint syncs the log
    // before it copies and the database after, so these two cover every commit made.
    for (const QString& file : {path_ + QStringLiteral("-wal"), path_}) {
        if (const Status synced = syncFileIfPresent(file); !synced.ok())
            return failure(synced.cause());
    }
    return {};
}

Status ArchiveDatabase::execute(const QString& sql) {
    QSqlQuery query(connection());
    if (query.exec(sql))
        return {};
    return queryFailure(*this, query);
}

Status ArchiveDatabase::beginWrite() {
    for (const QString& sql : dialect_.beginWrite) {
        if (Status done = execute(sql); !done.ok()) {
            rollback();
            return done;
        }
    }
    return {};
}

Status ArchiveDatabase::commit() {
    return execute(QStringLiteral("COMMIT"));
}

void ArchiveDatabase::rollback() {
    execute(QStringLiteral("ROLLBACK"));
}

} // namespace kelvo
