// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace kelvo {

// What differs between the database engines: the Qt driver and the few words of SQL that have
// no common form. Everything else (schema, queries, upserts) is written once for all of them.
struct SqlDialect {
    QString driver;
    // Starts a write transaction that holds the write lock from its first statement, so that
    // two writers queue instead of failing when a read lock would have to be upgraded, and a
    // merge that reads a key before it writes it sees no other writer's rows meanwhile.
    QStringList beginWrite;
    // The column type of a generated key.
    QString generatedKey;
    // Whether many rows go in by COPY (through libpq); else through SQLite's own interface.
    bool copiesInBulk = false;
    // A day's literal of yyyy-mm-dd text in `%1`.
    QString dateLiteral;
    // After the definition of a table whose key is its whole point (a history table): SQLite
    // keeps such a table in the key's own tree instead of a second one beside the rows.
    QString keyedTableOptions;
    // Run once before an import of many files. On the embedded file: commits stop waiting for
    // the disk (the import syncs the files once at its end instead, see
    // ArchiveDatabase::syncToDisk), and the page cache holds the record tables' day index,
    // whose pages every transaction touches all over. Empty for a server.
    QStringList bulkImportSettings;
};

// The engine of the embedded database file.
const SqlDialect& sqliteDialect();

// The engine of a team's shared database.
const SqlDialect& postgresDialect();

} // namespace kelvo
