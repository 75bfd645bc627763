// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QDate>
#include <QHash>
#include <QPair>

#include "common/status.h"
#include "record_rows.h"

namespace kelvo {

class ArchiveDatabase;
struct ArchiveToStore;

// The dated records of one or many archives on their way into the record tables, gathered in
// memory and written at once in the caller's write transaction: every record into the history
// table; a record whose key is new to the database and comes once straight into the record
// table too; the other keys through the merge rule (record_merge_rule.h).
class RecordBatch {
public:
    // Takes the dated records of `archive`, whose read is `readId`.
    void add(const ArchiveToStore& archive, qint64 readId);
    // Writes what was gathered and empties the gathering.
    Status flush(ArchiveDatabase& database);

private:
    // What was gathered for one kind of record.
    struct Gathered {
        std::vector<RecordRow> rows;
        // The first and last day of each meter's rows, to ask for the keys stored already.
        QHash<int, QPair<QDate, QDate>> spans;
    };
    Status flushKind(ArchiveDatabase& database, bool hourly);

    Gathered gathered_[2]; // indexed by "hourly"
};

} // namespace kelvo
