// SPDX-License-Identifier: GPL-3.0-or-later
#include "schema_migrations.h"

#include <algorithm>

#include <QSqlQuery>
#include <QStringList>

#include "archive_database.h"
#include "record_columns.h"
#include "record_history_migration.h"

namespace kelvo {
namespace {

// The value columns both record tables share, as "name REAL, ...".
QString valueColumnsDefinition() {
    // There are twelve REAL columns, in recordValueColumns order, so a NaN stored as NULL fits any
    // of them. Both record tables use this same text, which keeps their value columns identical.
    QStringList columns;
    for (const RecordColumn& column : recordValueColumns())
        columns << column.sqlName + QStringLiteral(" REAL");
    return columns.join(QStringLiteral(", "));
}

// Migration 1: the first schema. Portable SQL only: the one engine-specific word (the
// generated key) comes from the dialect. Values that are not a number are kept as NULL.
QStringList firstSchema(const SqlDialect& dialect) {
    // The tables come in an order where each referenced table exists first: meters before reads,
    // and reads before the record tables and record_changes. In record_changes, hour may be NULL,
    // which is how a daily change is written.
    const QString values = valueColumnsDefinition();
    return {
        QStringLiteral("CREATE TABLE meters (number INTEGER PRIMARY KEY, "
                       "variant VARCHAR(8) NOT NULL, address VARCHAR(400) NOT NULL, "
                       "owner VARCHAR(2400) NOT NULL)"),
        QStringLiteral("CREATE TABLE reads (id %1, meter INTEGER NOT NULL REFERENCES "
                       "meters(number), kind SMALLINT NOT NULL, read_time DOUBLE PRECISION NOT "
                       "NULL, source VARCHAR(4) NOT NULL, file_name VARCHAR(4096) NOT NULL, "
                       "header CHAR(224) NOT NULL, sha256 CHAR(64) NOT NULL UNIQUE)")
            .arg(dialect.generatedKey),
        QStringLiteral("CREATE INDEX reads_by_meter ON reads (meter, read_time)"),
        QStringLiteral("CREATE TABLE daily_records (meter INTEGER NOT NULL, day DATE NOT NULL, "
                       "status_byte SMALLINT NOT NULL, %1, read_id INTEGER NOT NULL REFERENCES "
                       "reads(id), PRIMARY KEY (meter, day))")
            .arg(values),
        QStringLiteral("CREATE INDEX daily_records_by_day ON daily_records (day)"),
        QStringLiteral("CREATE TABLE hourly_records (meter INTEGER NOT NULL, day DATE NOT NULL, "
                       "hour SMALLINT NOT NULL, %1, read_id INTEGER NOT NULL REFERENCES "
                       "reads(id), PRIMARY KEY (meter, day, hour))")
            .arg(values),
        QStringLiteral("CREATE INDEX hourly_records_by_day ON hourly_records (day, hour)"),
        QStringLiteral("CREATE TABLE record_changes (meter INTEGER NOT NULL, day DATE NOT NULL, "
                       "hour SMALLINT, field VARCHAR(16) NOT NULL, old_value REAL, new_value "
                       "REAL, old_read_id INTEGER NOT NULL REFERENCES reads(id), new_read_id "
                       "INTEGER NOT NULL REFERENCES reads(id))"),
        QStringLiteral("CREATE INDEX record_changes_by_meter ON record_changes (meter, day, hour)"),
    };
}

// Every migration in order; migration N brings the schema to version N.
QList<QStringList> migrations(const SqlDialect& dialect) {
    // The list index is one less than the version, so index 0 is migration 1. A new migration is
    // appended here, and currentSchemaVersion follows the list's size.
    return {firstSchema(dialect), recordHistorySchema(dialect)};
}

// The version recorded; 0 for a new database.
Status recordedVersion(ArchiveDatabase& database, int& version) {
    // An absent schema_version table reads as version 0. On an empty table, MAX gives one NULL
    // row, which toInt also turns into 0.
    version = 0;
    if (!database.connection().tables().contains(QStringLiteral("schema_version")))
        return {};
    QSqlQuery query(database.connection());
    if (!query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")))
        return queryFailure(database, query);
    version = query.next() ? query.value(0).toInt() : 0;
    return {};
}

// Rolls back the open write transaction and passes the failure on unchanged, so no early return
// inside the transaction leaves a half-applied step.
Status failed(ArchiveDatabase& database, const Status& failure) {
    database.rollback();
    return failure;
}

} // namespace

int currentSchemaVersion() {
    // The count does not depend on the dialect, so the SQLite dialect serves to build the list.
    // Two lists are returned, so this gives 2.
    return int(migrations(sqliteDialect()).size());
}

Status migrateSchema(ArchiveDatabase& database) {
    return migrateSchema(database, currentSchemaVersion());
}

// The version is read without a lock, and an exact match returns at once. Otherwise a write
// transaction is begun, schema_version is created if needed and read again, a newer database is
// refused, and the steps from the recorded version up to min(list size, target) run in order.
// Everything is committed once, so the steps land together or not at all.
Status migrateSchema(ArchiveDatabase& database, int target) {
    int version = 0;
    // Most opens find the schema ready: they need no write lock.
    if (Status read = recordedVersion(database, version); !read.ok())
        return read;
    // Only an exact match skips the lock. For example, with version 2 and target 1, the loop runs
    // from 2 to min(2, 1) = 1, applies no step, and commits an empty transaction.
    if (version == target)
        return {};
    if (Status begun = database.beginWrite(); !begun.ok())
        return begun;
    // Again under the lock: another program may have migrated meanwhile.
    if (Status made = database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version "
                                                      "(version INTEGER PRIMARY KEY)"));
        !made.ok())
        return failed(database, made);
    if (Status read = recordedVersion(database, version); !read.ok())
        return failed(database, read);
    const QList<QStringList> steps = migrations(database.dialect());
    // A version beyond the known migrations is rolled back and reported as DatabaseNewer, with the
    // database path and the version found.
    if (version > steps.size()) {
        database.rollback();
        return Status::storage(Problem::DatabaseNewer, database.path(), QString::number(version));
    }
    // For example, with recorded version 1 and target 2, only step 1 runs: migrations[1], the
    // history schema, followed by the row for version 2.
    for (qsizetype step = version; step < std::min(steps.size(), qsizetype(target)); ++step) {
        for (const QString& sql : steps[step]) {
            if (Status done = database.execute(sql); !done.ok())
                return failed(database, done);
        }
        // Each step's version row goes into the same transaction as its SQL, so the recorded
        // version never runs ahead of the tables.
        if (Status done = database.execute(
                QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(step + 1));
            !done.ok())
            return failed(database, done);
    }
    // A failed commit is rolled back through failed, so the database stays at the version it had
    // before.
    const Status committed = database.commit();
    return committed.ok() ? committed : failed(database, committed);
}

} // namespace kelvo
