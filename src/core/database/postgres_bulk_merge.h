// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QHash>
#include <QPair>
#include <QSet>

#include "common/status.h"
#include "postgres_copy.h"

namespace kelvo {

class ArchiveDatabase;
struct ArchiveToStore;

// The records of many archives on their way into a PostgreSQL database in bulk: gathered in
// memory, sent with one COPY per record table and merged, all in the caller's write
// transaction. Where a key is stored already or comes twice, the rows go into a temporary
// table and are merged by one upsert, keeping the rule of the one-by-one path: of the reads of
// a key (the stored one and the incoming ones) the later read time wins, on equal times the
// later read (the higher read id; within one archive the later record), and every value that
// loses is kept in record_changes against the winner. Where every key is new (checked under
// the write lock), the copy goes straight into the record table: nothing to merge.
class BulkRecordMerge {
public:
    // Takes the dated records of `archive`, whose read is `readId`.
    void add(const ArchiveToStore& archive, qint64 readId);
    // Merges what was gathered and empties the gathering.
    Status flush(ArchiveDatabase& database);

private:
    // What was gathered for one record table.
    struct Gathered {
        CopyRows rows;
        // The first and last day of each meter's rows, to ask the server for stored keys.
        QHash<int, QPair<QDate, QDate>> spans;
        QSet<qint64> keys;
        bool repeated = false;
        void clear();
    };
    Status flushTable(ArchiveDatabase& database, bool hourly);

    Gathered gathered_[2]; // indexed by "hourly"
};

} // namespace kelvo
