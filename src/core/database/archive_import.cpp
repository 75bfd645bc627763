// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive_import.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "archive_database.h"
#include "archive_store.h"
#include "record_batch.h"
#include "storage/data_file_bytes.h"

namespace kelvo {
namespace {

// A transaction ends after this many records: long enough to make commits rare, short enough
// that another writer waits well under the busy time-out.
constexpr qsizetype kRecordsPerTransaction = 50000;

struct Description {
    QString address;
    QString owner;
};

} // namespace

QStringList dataFilesAmong(const QStringList& paths, QStringList& missing) {
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            const QDir folder(path);
            for (const QString& name :
                 folder.entryList({QStringLiteral("*.kvd")}, QDir::Files, QDir::Name))
                files << folder.filePath(name);
        } else if (info.exists()) {
            files << path;
        } else {
            missing << path;
        }
    }
    return files;
}

ImportSummary importDataFiles(const DatabaseTarget& target, const QStringList& files,
                              const DataFolder& folder,
                              const std::function<void(const ImportStep&)>& step,
                              const std::function<bool()>& stopRequested) {
    ImportSummary summary;
    const Result<std::shared_ptr<ArchiveDatabase>> opened = ArchiveDatabase::open(target);
    if (!opened.ok()) {
        summary.status = opened.status;
        return summary;
    }
    ArchiveDatabase& database = *opened.value;
    // The records of a transaction's files go in together: far fewer statements, and keys
    // that several of them hold meet the merge rule once.
    RecordBatch batch;
    ArchiveStore store(database, &batch);
    QHash<int, Description> descriptions;
    qsizetype recordsInTransaction = 0;
    qsizetype addedInTransaction = 0;
    bool inTransaction = false;
    const auto fail = [&](const Status& why) {
        if (inTransaction)
            database.rollback();
        // What was committed before the failure stays, and goes to the disk as well.
        database.syncToDisk();
        summary.status = why;
        return summary;
    };
    // Many files make many commits: instead of each waiting for the disk, the import syncs
    // once at its end, before it says what it added.
    for (const QString& setting : database.dialect().bulkImportSettings) {
        if (Status set = database.execute(setting); !set.ok())
            return fail(set);
    }
    const auto stopNow = [&] { return stopRequested && stopRequested(); };
    const auto interrupt = [&] {
        summary.interrupted = true;
        return fail({});
    };
    const auto commit = [&] {
        if (Status merged = batch.flush(database); !merged.ok())
            return merged;
        return database.commit();
    };
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (stopNow())
            return interrupt();
        ImportStep current{i + 1, files.size(), files[i], {}};
        QByteArray bytes;
        Result<StoredArchive> loaded = loadArchiveWithBytes(files[i], bytes);
        if (!loaded.ok()) {
            current.skipped = loaded.status;
            ++summary.skipped;
            if (step)
                step(current);
            continue;
        }
        const StoredArchive& archive = loaded.value;
        const int meter = archive.header.meterNumber;
        if (!descriptions.contains(meter)) {
            const DeviceDescription description = folder.description(meter);
            descriptions.insert(meter,
                                {descriptionAddress(description), descriptionOwner(description)});
        }
        if (!inTransaction) {
            if (Status begun = database.beginWrite(); !begun.ok())
                return fail(begun);
            inTransaction = true;
        }
        const Description& description = descriptions[meter];
        const ArchiveToStore toStore{archive.header,
                                     archive.records,
                                     bytes,
                                     QFileInfo(files[i]).fileName(),
                                     ReadSource::File,
                                     description.address,
                                     description.owner};
        bool added = false;
        if (const Status stored = store.add(toStore, added); !stored.ok())
            return fail(stored);
        if (added) {
            ++addedInTransaction;
            recordsInTransaction += qsizetype(archive.records.size());
        }
        if (recordsInTransaction >= kRecordsPerTransaction || i + 1 == files.size()) {
            // Merging a full transaction's records takes a while: a stop that came meanwhile
            // is not kept waiting for it.
            if (stopNow())
                return interrupt();
            if (Status committed = commit(); !committed.ok())
                return fail(committed);
            inTransaction = false;
            summary.added += addedInTransaction;
            addedInTransaction = 0;
            recordsInTransaction = 0;
        }
        if (step)
            step(current);
    }
    if (inTransaction) {
        if (stopNow())
            return interrupt();
        if (Status committed = commit(); !committed.ok())
            return fail(committed);
        summary.added += addedInTransaction;
    }
    if (Status synced = database.syncToDisk(); !synced.ok())
        return fail(synced);
    return summary;
}

} // namespace kelvo
