// SPDX-License-Identifier: GPL-3.0-or-later
#include "keep_reading.h"

#include <QFileInfo>

#include "database/archive_database.h"
#include "database/database_writer.h"
#include "pending_database_files.h"
#include "storage/data_file_bytes.h"
#include "storage/data_file_io.h"
#include "storage/proposed_name.h"

namespace kelvo {
namespace {

struct FileToStore {
    QString name; // in the data folder
    QByteArray bytes;
    ReadSource source = ReadSource::File;
};

// Adds the files to the database in one transaction: all of them, or none.
Status storeFiles(ArchiveDatabase& database, const DataFolder& folder,
                  const QList<FileToStore>& files) {
    if (Status begun = database.beginWrite(); !begun.ok())
        return begun;
    {
        ArchiveStore store(database);
        for (const FileToStore& file : files) {
            StoredArchive archive;
            // The bytes were just written (or read back) whole: they decode.
            if (!decodeDataFile(file.bytes, archive))
                continue;
            const DeviceDescription description = folder.description(archive.header.meterNumber);
            const ArchiveToStore toStore{archive.header,
                                         archive.records,
                                         file.bytes,
                                         file.name,
                                         file.source,
                                         descriptionAddress(description),
                                         descriptionOwner(description)};
            bool added = false;
            if (Status stored = store.add(toStore, added); !stored.ok()) {
                database.rollback();
                return stored;
            }
        }
    }
    if (Status committed = database.commit(); !committed.ok()) {
        database.rollback();
        return committed;
    }
    return {};
}

// The files an earlier save could not bring in, as they are now. One that has gone, or is no
// data file any more, has nothing left to bring.
QList<FileToStore> pendingFiles(const DataFolder& folder, const QString& except,
                                QStringList& names) {
    QList<FileToStore> files;
    names = pendingDatabaseFiles(folder.path());
    names.removeAll(except);
    for (const QString& name : std::as_const(names)) {
        QByteArray bytes;
        if (loadArchiveWithBytes(folder.filePath(name), bytes).ok())
            files.append({name, bytes, ReadSource::File});
    }
    return files;
}

Status storeOnWriter(DatabaseWriter& writer, ArchiveDatabase* database, const Status& opening,
                     const DataFolder& folder, const FileToStore& kept) {
    Status stored = opening;
    QStringList caughtUp;
    if (stored.ok()) {
        QList<FileToStore> files = pendingFiles(folder, kept.name, caughtUp);
        files.append(kept);
        stored = storeFiles(*database, folder, files);
        if (!stored.ok())
            writer.forgetConnection();
    }
    if (!stored.ok()) {
        // The file is kept; the list makes sure the database gets it once it can.
        addPendingDatabaseFile(folder.path(), kept.name);
        return stored.within(Problem::NotStoredInDatabase);
    }
    // The database holds them now; a list that cannot shrink only costs a second look later.
    caughtUp << kept.name;
    removePendingDatabaseFiles(folder.path(), caughtUp);
    return {};
}

} // namespace

KeptFile keepDataFile(const KeepingPlace& where, const ReadingToKeep& reading,
                      const QString& fileName) {
    KeptFile kept;
    if (reading.records.empty()) {
        kept.status = Status::storage(Problem::NothingToSave, fileName);
        return kept;
    }
    const QString folder = where.folder.path();
    if (kept.status = makeDataFolder(folder); !kept.status.ok())
        return kept;
    kept.bytes = encodeDataFile(reading.header, reading.records);
    if (fileName.isEmpty()) {
        Result<QString> saved = saveEncodedArchiveAsNew(
            folder, proposedFileName(reading.header, reading.kind), kept.bytes, reading.rawBlocks);
        kept.path = saved.value;
        kept.status = saved.status;
    } else {
        kept.path = where.folder.filePath(fileName);
        kept.status = saveEncodedArchive(kept.path, folder, kept.bytes, WriteMode::Replace, nullptr,
                                         reading.rawBlocks);
    }
    return kept;
}

namespace {

QFuture<Status> storeOn(DatabaseWriter& writer, const KeepingPlace& where, const KeptFile& file,
                        ReadSource source, QObject* owner,
                        const std::function<void(const Status&)>& done) {
    const DataFolder folder = where.folder;
    const FileToStore kept{QFileInfo(file.path).fileName(), file.bytes, source};
    return writer.submit<Status>(
        [writer = &writer, folder, kept](ArchiveDatabase* database, const Status& opening) {
            return storeOnWriter(*writer, database, opening, folder, kept);
        },
        owner && done ? owner : nullptr, [done](const Status& stored) { done(stored); });
}

} // namespace

QFuture<Status> keepInDatabase(const KeepingPlace& where, const KeptFile& file, ReadSource source,
                               QObject* owner, const std::function<void(const Status&)>& done) {
    // Without the program's writers there is no thread to write on: never reported as written.
    Q_ASSERT(where.database.off || where.writers);
    if (where.database.off || !file.status.ok() || !where.writers) {
        const Status status = where.database.off || !file.status.ok()
                                  ? Status{}
                                  : Status::storage(Problem::NotStoredInDatabase, file.path);
        if (owner && done)
            QMetaObject::invokeMethod(
                owner, [done, status] { done(status); }, Qt::QueuedConnection);
        return QtFuture::makeReadyFuture(status);
    }
    // The program's writers keep the writer, so it outlives the job.
    return storeOn(*where.writers->of(where.database), where, file, source, owner, done);
}

KeptReading keepReading(const KeepingPlace& where, const ReadingToKeep& reading,
                        const QString& fileName) {
    KeptReading kept;
    kept.file = keepDataFile(where, reading, fileName);
    if (!kept.file.status.ok() || where.database.off)
        return kept;
    if (where.writers) {
        kept.database = keepInDatabase(where, kept.file, reading.source).result();
    } else {
        DatabaseWriter writer(where.database);
        kept.database = storeOn(writer, where, kept.file, reading.source, nullptr, {}).result();
    }
    return kept;
}

} // namespace kelvo
