// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

#include "common/status.h"
#include "protocol/archive_record.h"
#include "protocol/meter_header.h"

namespace kelvo {

class ArchiveDatabase;
class RecordBatch;

// Where an archive came from, as `reads.source` keeps it.
enum class ReadSource { Port, Card, File };

// One archive on its way into the database: the content of one data file.
struct ArchiveToStore {
    const MeterHeader& header;
    const RecordList& records;
    // The data file's bytes, whose hash tells a second import of it.
    const QByteArray& fileBytes;
    QString fileName;
    ReadSource source = ReadSource::File;
    // The meter's description in the data folder.
    QString address;
    QString owner;
};

// Adds archives to the database inside the caller's write transaction, with the statements
// prepared once for many archives. Each record joins the reads of its key, and the merge rule
// (record_merge_rule.h) decides what the key keeps. The records are written at once, or,
// given a batch, gathered there for the caller to flush before the commit.
class ArchiveStore {
public:
    explicit ArchiveStore(ArchiveDatabase& database, RecordBatch* batch = nullptr);
    ~ArchiveStore();
    ArchiveStore(const ArchiveStore&) = delete;
    ArchiveStore& operator=(const ArchiveStore&) = delete;

    // Ok with `added` false when the same file's bytes are in the database already.
    Status add(const ArchiveToStore& archive, bool& added);

private:
    struct Statements;

    ArchiveDatabase& database_;
    RecordBatch* batch_;
    std::unique_ptr<Statements> statements_;
};

// The hexadecimal SHA-256 of a data file's bytes, as `reads.sha256` holds it.
QString fileHash(const QByteArray& bytes);

} // namespace kelvo
