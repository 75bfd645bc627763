// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved_archive_store.h"

#include <QFileInfo>

#include "archive_database.h"
#include "storage/data_file.h"

namespace kelvo {

QString notStoredInDatabaseMessage(const QString& cause) {
    return QStringLiteral("Архив сохранен в файл, но не записан в базу: %1").arg(cause);
}

Status storeSavedArchive(const DatabaseTarget& target, const DataFolder& folder,
                         const QString& filePath, const MeterHeader& header,
                         const RecordList& records, ReadSource source) {
    // A switched-off target counts as success and nothing is opened.
    if (target.off)
        return {};
    // Every failure below is reported the same way: StorageFailed, with the cause wrapped in
    // notStoredInDatabaseMessage.
    const auto failed = [](const QString& cause) {
        return Status{StatusCode::StorageFailed, notStoredInDatabaseMessage(cause)};
    };
    const Result<std::shared_ptr<ArchiveDatabase>> opened = ArchiveDatabase::open(target);
    if (!opened.ok())
        return failed(opened.status.cause());
    ArchiveDatabase& database = *opened.value;
    // The bytes just written, encoded again: the same function made the file.
    const QByteArray bytes = encodeDataFile(header, records);
    // The meter's address and owner come from the data folder's description for this meter number.
    const DeviceDescription description = folder.description(header.meterNumber);
    const ArchiveToStore archive{header,
                                 records,
                                 bytes,
                                 QFileInfo(filePath).fileName(),
                                 source,
                                 descriptionAddress(description),
                                 descriptionOwner(description)};
    QString cause;
    if (!database.beginWrite(cause))
        return failed(cause);
    bool added = false;
    Status stored;
    {
        ArchiveStore store(database);
        stored = store.add(archive, added);
    }
    // A failed add leaves the write transaction open, so it is rolled back before the failure is
    // reported. A failed commit is rolled back the same way.
    if (!stored.ok()) {
        database.rollback();
        return failed(stored.cause());
    }
    if (!database.commit(cause)) {
        database.rollback();
        return failed(cause);
    }
    return {};
}

} // namespace kelvo
