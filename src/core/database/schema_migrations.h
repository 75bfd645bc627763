// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "common/status.h"

namespace kelvo {

class ArchiveDatabase;

// The schema this program writes and reads.
int currentSchemaVersion();

// Applies the numbered migrations the database lacks, in one write transaction, and records
// each in `schema_version`. DatabaseNewer when a newer program made it (nothing is written),
// DatabaseFailed with the database's words.
Status migrateSchema(ArchiveDatabase& database);
// The same, up to `version` only: a database of an older program, as tests of an upgrade need.
Status migrateSchema(ArchiveDatabase& database, int version);

} // namespace kelvo
