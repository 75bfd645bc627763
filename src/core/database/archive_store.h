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
class BulkRecordMerge;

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
// prepared once for many archives. Each record goes to its key; where a key already holds
// other values, the read with the later read time wins (on equal times, the one added later)
// and the losing values are kept in record_changes.
// The records go in one by one through prepared statements, or, given a bulk merge, are
// gathered there for the caller to flush before the commit.
class ArchiveStore {
public:
    explicit ArchiveStore(ArchiveDatabase& database, BulkRecordMerge* bulk = nullptr);
    ~ArchiveStore();
    ArchiveStore(const ArchiveStore&) = delete;
    ArchiveStore& operator=(const ArchiveStore&) = delete;

    // Ok with `added` false when the same file's bytes are in the database already.
    Status add(const ArchiveToStore& archive, bool& added);

private:
    struct Statements;
    Status addRecords(const ArchiveToStore& archive, qint64 readId);
    Status mergeRecord(const ArchiveRecord& record, bool hourly, int meter, const QString& day,
                       qint64 readId, double readTime);

    ArchiveDatabase& database_;
    BulkRecordMerge* bulk_;
    std::unique_ptr<Statements> statements_;
};

// The hexadecimal SHA-256 of a data file's bytes, as `reads.sha256` holds it.
QString fileHash(const QByteArray& bytes);

} // namespace kelvo
