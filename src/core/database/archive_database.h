// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QSqlDatabase>
#include <QString>

#include "common/status.h"
#include "database_target.h"
#include "sql_dialect.h"

class QSqlQuery;

namespace kelvo {

// One connection to the archive database, for the thread that opened it: Qt's connections
// must not cross threads, so every thread (and every process) opens its own.
class ArchiveDatabase {
public:
    // Opens the database of `target` and brings its schema up to date: a SQLite file (made
    // when missing) in WAL mode with a busy time-out of 5 s, or a PostgreSQL server by its URI
    // (a connect time-out of 5 s). DatabaseNotOpened when it cannot serve (not a database,
    // corrupt, not a regular file, out of reach), DatabaseNewer for a newer schema,
    // BadDatabaseAddress or PasswordInAddress for a URI it will not use.
    static Result<std::shared_ptr<ArchiveDatabase>> open(const DatabaseTarget& target);
    // The same, with the schema brought up to `schemaVersion` only: the database of an older
    // program, as tests of an upgrade need.
    static Result<std::shared_ptr<ArchiveDatabase>> open(const DatabaseTarget& target,
                                                         int schemaVersion);
    ~ArchiveDatabase();
    ArchiveDatabase(const ArchiveDatabase&) = delete;
    ArchiveDatabase& operator=(const ArchiveDatabase&) = delete;

    QSqlDatabase connection() const { return QSqlDatabase::database(name_, false); }
    const SqlDialect& dialect() const { return dialect_; }
    const QString& path() const { return path_; }

    // A write transaction; DatabaseFailed with the database's words.
    Status beginWrite();
    Status commit();
    void rollback();

    // After commits made under the dialect's bulk import settings: puts the database file and
    // its write-ahead log on the disk. Ok at once on a server. DatabaseFailed with the system's
    // words.
    Status syncToDisk();

    // Runs `sql` (no values); DatabaseFailed with the database's words.
    Status execute(const QString& sql);

    // A failure of this database in its driver's words.
    Status failure(const QString& cause) const {
        return Status::storage(Problem::DatabaseFailed, path_, cause);
    }

private:
    ArchiveDatabase(QString name, QString path, const SqlDialect& dialect);

    QString name_;
    QString path_;
    const SqlDialect& dialect_;
};

// The database's own words for the last error of `query`.
QString queryCause(const QSqlQuery& query);
// The last error of `query` as a failure of `database`.
Status queryFailure(const ArchiveDatabase& database, const QSqlQuery& query);

} // namespace kelvo
