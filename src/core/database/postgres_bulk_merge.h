// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/status.h"
#include "postgres_copy.h"

namespace kelvo {

class ArchiveDatabase;
struct ArchiveToStore;

// The records of many archives on their way into a PostgreSQL database in bulk: gathered in
// memory, sent with one COPY per record table into a temporary table, and merged into the
// record tables by a few statements, all in the caller's write transaction. The merge keeps the
// rule of the one-by-one path: of the reads of a key (the stored one and the incoming ones) the
// later read time wins, on equal times the later read (the higher read id; within one archive
// the later record), and every value that loses is kept in record_changes against the winner.
class BulkRecordMerge {
public:
    // Takes the dated records of `archive`, whose read is `readId`.
    void add(const ArchiveToStore& archive, qint64 readId);
    // Merges what was gathered and empties the gathering.
    Status flush(ArchiveDatabase& database);

private:
    CopyRows rows_[2]; // indexed by "hourly"
};

} // namespace kelvo
