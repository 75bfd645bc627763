// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include "common/status.h"
#include "database/archive_store.h"
#include "database/database_target.h"
#include "protocol/archive_record.h"
#include "protocol/meter_header.h"
#include "protocol/raw_blocks.h"
#include "storage/data_folder.h"

namespace kelvo {

// A finished read, a card cell or an archive of the windows, on its way to be kept.
struct ReadingToKeep {
    const MeterHeader& header;
    const RecordList& records;
    // The kind the proposed name of a new file carries.
    int kind = 0;
    // The blocks the records were decoded from; they go beside the data file.
    const RawBlockSet* rawBlocks = nullptr;
    ReadSource source = ReadSource::Port;
};

class DatabaseWriters;

// Where a reading is kept: the data folder, and the database its archives also go into through
// the program's writer of it. Without the program's writers a reading kept waits for a writer of
// its own.
struct KeepingPlace {
    DataFolder folder;
    DatabaseTarget database{.off = true, .path = {}};
    DatabaseWriters* writers = nullptr;
};

// The data file of a reading, written and on the disk.
struct KeptFile {
    QString path;
    Status status;
    // The bytes written, which the database hashes and stores.
    QByteArray bytes;
};

// Everything that happened to a reading kept.
struct KeptReading {
    KeptFile file;
    // Ok with the database off; otherwise whether the archive reached it (the file stays).
    Status database;
    // The file's failure, else the database's.
    const Status& status() const { return file.status.ok() ? database : file.status; }
};

// The only way from a finished read, a card import or a save of the windows to a data file,
// its raw blocks and the database: the data file (made under the proposed name, "-2", "-3", ...
// when that is taken, or under `fileName` in the folder, replacing it with its backup kept),
// then the database, waited for. The data folder is made when missing.
KeptReading keepReading(const KeepingPlace& where, const ReadingToKeep& reading,
                        const QString& fileName = {});

// The two steps of keepReading, for a caller that must not wait for the database (the windows):
// the data file now,
KeptFile keepDataFile(const KeepingPlace& where, const ReadingToKeep& reading,
                      const QString& fileName = {});
// and its archive on the database's own writer, with whatever earlier saves of the folder
// could not bring in. A failure leaves the file on the folder's list of files the database
// still lacks (NotStoredInDatabase, with the database's failure as its cause). `done` gets the
// status on `owner`'s thread (as runOn hands over), also with the database off. Needs
// `where.writers` unless the database is off.
QFuture<Status> keepInDatabase(const KeepingPlace& where, const KeptFile& file, ReadSource source,
                               QObject* owner = nullptr,
                               const std::function<void(const Status&)>& done = {});

} // namespace kelvo
