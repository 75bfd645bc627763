// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive_database.h"

#include <atomic>

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "schema_migrations.h"

namespace kelvo {
namespace {

// Each open gets a name of its own: Qt keeps connections by name, process-wide.
QString newConnectionName() {
    static std::atomic<quint64> counter{0};
    return QStringLiteral("kelvo-archive-db-%1").arg(++counter);
}

Status openFailed(const QString& path, const QString& cause) {
    return {StatusCode::StorageFailed, databaseOpenFailedMessage(path, cause)};
}

// A folder, a FIFO or a device under the name would hang or break the driver: only a regular
// file (or nothing yet) will do.
bool isUsableDatabasePath(const QString& path) {
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
}

} // namespace

QString databaseOpenFailedMessage(const QString& path, const QString& cause) {
    return QStringLiteral("Не удалось открыть базу данных %1: %2")
        .arg(QDir::toNativeSeparators(path), cause);
}

QString queryCause(const QSqlQuery& query) {
    const QSqlError error = query.lastError();
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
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
    const QString& path = target.path;
    if (!isUsableDatabasePath(path))
        return {openFailed(path, QStringLiteral("это не обычный файл")), {}};
    const SqlDialect& dialect = sqliteDialect();
    std::shared_ptr<ArchiveDatabase> database(
        new ArchiveDatabase(newConnectionName(), path, dialect));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(dialect.driver, database->name_);
        if (!db.isValid())
            return {openFailed(path, QStringLiteral("нет драйвера %1").arg(dialect.driver)), {}};
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            const QSqlError error = db.lastError();
            return {openFailed(path, error.databaseText().isEmpty() ? error.text()
                                                                    : error.databaseText()),
                    {}};
        }
    }
    QString cause;
    // The first statement reads the file: one that is no database fails here.
    if (!database->execute(QStringLiteral("PRAGMA journal_mode=WAL"), cause))
        return {openFailed(path, cause), {}};
    // A large import's transaction fits in the page cache instead of spilling pages into the
    // WAL again and again before its commit.
    if (!database->execute(QStringLiteral("PRAGMA cache_size=-65536"), cause))
        return {openFailed(path, cause), {}};
    switch (migrateSchema(*database, cause)) {
    case SchemaUpdate::Ready:
        break;
    case SchemaUpdate::Newer:
        return {{StatusCode::StorageFailed, cause}, {}};
    case SchemaUpdate::Failed:
        return {openFailed(path, cause), {}};
    }
    return {{}, database};
}

bool ArchiveDatabase::execute(const QString& sql, QString& cause) {
    QSqlQuery query(connection());
    if (query.exec(sql))
        return true;
    cause = queryCause(query);
    return false;
}

bool ArchiveDatabase::beginWrite(QString& cause) {
    return execute(dialect_.beginWrite, cause);
}

bool ArchiveDatabase::commit(QString& cause) {
    return execute(QStringLiteral("COMMIT"), cause);
}

void ArchiveDatabase::rollback() {
    QString ignored;
    execute(QStringLiteral("ROLLBACK"), ignored);
}

} // namespace kelvo
