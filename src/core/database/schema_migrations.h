// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kelvo {

class ArchiveDatabase;

// The schema this program writes and reads.
int currentSchemaVersion();

enum class SchemaUpdate {
    Ready,  // the schema is the program's own
    Newer,  // a newer program made it: nothing was written; `cause` holds the message
    Failed, // `cause` holds the database's words
};

// Applies the numbered migrations the database lacks, in one write transaction, and records
// each in `schema_version`.
SchemaUpdate migrateSchema(ArchiveDatabase& database, QString& cause);
// The same, up to `version` only: a database of an older program, as tests of an upgrade need.
SchemaUpdate migrateSchema(ArchiveDatabase& database, int version, QString& cause);

} // namespace kelvo
