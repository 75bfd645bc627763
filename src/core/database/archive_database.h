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

// "Не удалось открыть базу данных PATH: CAUSE".
QString databaseOpenFailedMessage(const QString& path, const QString& cause);

// One connection to the archive database, for the thread that opened it: Qt's connections
// must not cross threads, so every thread (and every process) opens its own.
class ArchiveDatabase {
public:
    // Opens the database of `target` and brings its schema up to date: a SQLite file (made
    // when missing) in WAL mode with a busy time-out of 5 s, or a PostgreSQL server by its URI
    // (a connect time-out of 5 s). StorageFailed with the message when it cannot serve: not a
    // database, corrupt, of a newer schema, not a regular file, out of reach, a password in
    // the URI.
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

    // A write transaction; false with the database's words in `cause`.
    bool beginWrite(QString& cause);
    bool commit(QString& cause);
    void rollback();

    // After commits made under the dialect's bulk import settings: puts the database file and
    // its write-ahead log on the disk. True at once on a server. False with the system's words.
    bool syncToDisk(QString& cause);

    // Runs `sql` (no values); false with the database's words in `cause`.
    bool execute(const QString& sql, QString& cause);

private:
    ArchiveDatabase(QString name, QString path, const SqlDialect& dialect);

    QString name_;
    QString path_;
    const SqlDialect& dialect_;
};

// The database's own words for the last error of `query`.
QString queryCause(const QSqlQuery& query);

} // namespace kelvo
