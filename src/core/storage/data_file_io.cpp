#include "data_file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "backup_rule.h"
#include "blocks_file.h"
#include "common/regular_file.h"
#include "data_file_bytes.h"
#include "header_image.h"
#include "proposed_name.h"
#include "safe_write.h"

namespace kelvo {
namespace {

QString shownPath(const QString& fileName) {
    return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}

Status writeFailed(const QString& fileName, const QString& cause) {
    return {StatusCode::StorageFailed,
            QStringLiteral("Не удалось записать файл\n%1\n%2").arg(shownPath(fileName), cause)};
}

Status backupFailed(const QString& fileName, const QString& backup, const QString& cause) {
    return {
        StatusCode::StorageFailed,
        QStringLiteral("Не удалось сохранить прежний файл\n%1\nкак %2.\nДанные не записаны.\n%3")
            .arg(shownPath(fileName), shownPath(backup), cause)};
}

// A save stopped between its steps, as a killed process would stop it: nobody is told.
const Status kStoppedSave{StatusCode::StorageFailed};

const Status kOpenFailed{StatusCode::StorageFailed, kOpenFailedMessage};

// The checked write of one file; over an existing name its old content goes to `backupPath`.
Status saveBytes(const QString& fileName, const QString& backupPath, const QByteArray& bytes,
                 WriteMode mode, bool* nameTaken) {
    StagedFile file(fileName);
    QString cause;
    if (!file.write(bytes, cause))
        return writeFailed(fileName, cause);
    if (mode == WriteMode::CreateNew) {
        // A new name has nothing to keep: it is reserved or the save goes elsewhere.
        const WriteResult placed = file.place(WriteMode::CreateNew);
        if (nameTaken)
            *nameTaken = placed.nameTaken;
        if (!placed.ok)
            return writeFailed(fileName, placed.cause);
        removeStaleTemporaries(QFileInfo(fileName).absolutePath());
        return {};
    }
    if (!saveStepAllowed(SaveStep::NewContentWritten))
        return kStoppedSave;
    PendingBackup backup(fileName, backupPath);
    if (!backup.make(cause))
        return backupFailed(fileName, backupPath, cause);
    if (!saveStepAllowed(SaveStep::BackupLinked))
        return kStoppedSave;
    const WriteResult placed = file.place(WriteMode::Replace);
    if (!placed.ok)
        return writeFailed(fileName, placed.cause);
    if (!saveStepAllowed(SaveStep::NewContentInPlace))
        return kStoppedSave;
    if (!backup.finish(cause))
        return backupFailed(fileName, backupPath, cause);
    removeStaleTemporaries(QFileInfo(fileName).absolutePath());
    return {};
}

// Records saved without blocks (a loaded file saved again) must not be paired with the blocks
// of an earlier save of the name: those go to their backup before the records are written.
Status retireOldBlocks(const QString& fileName, const QString& dataFolder) {
    const QString blocks = blocksPathFor(fileName);
    if (!QFileInfo(blocks).isFile())
        return {};
    const QString backup = blocksBackupPathFor(fileName, dataFolder);
    QFile old(blocks);
    if ((QFileInfo::exists(backup) && !QFile::remove(backup)) || !old.rename(backup))
        return backupFailed(blocks, backup, old.errorString());
    QString cause;
    for (const QString& folder :
         {QFileInfo(blocks).absolutePath(), QFileInfo(backup).absolutePath()}) {
        if (!syncFolder(folder, cause))
            return backupFailed(blocks, backup, cause);
    }
    return {};
}

} // namespace

Status saveArchive(const QString& fileName, const QString& dataFolder, const MeterHeader& header,
                   const RecordList& records, WriteMode mode, bool* nameTaken,
                   const RawBlockSet* rawBlocks) {
    if (nameTaken)
        *nameTaken = false;
    if (records.empty())
        return {StatusCode::StorageFailed, kNothingToSaveMessage};
    return saveEncodedArchive(fileName, dataFolder, encodeDataFile(header, records), mode,
                              nameTaken, rawBlocks);
}

Status saveEncodedArchive(const QString& fileName, const QString& dataFolder,
                          const QByteArray& bytes, WriteMode mode, bool* nameTaken,
                          const RawBlockSet* rawBlocks) {
    if (nameTaken)
        *nameTaken = false;
    const bool withBlocks = rawBlocks && !rawBlocks->blocks.empty();
    if (!withBlocks && mode == WriteMode::Replace) {
        if (Status retired = retireOldBlocks(fileName, dataFolder); !retired.ok())
            return retired;
    }
    Status saved = saveBytes(fileName, backupPathFor(fileName, dataFolder), bytes, mode, nameTaken);
    if (!saved.ok() || !withBlocks)
        return saved;
    // The blocks follow their records; a blocks file left from an earlier save of the name
    // is kept as its backup.
    return saveBytes(blocksPathFor(fileName), blocksBackupPathFor(fileName, dataFolder),
                     encodeBlocksFile(*rawBlocks), WriteMode::Replace, nullptr);
}

Result<QString> saveArchiveAsNew(const QString& folder, const QString& baseName,
                                 const MeterHeader& header, const RecordList& records,
                                 const RawBlockSet* rawBlocks) {
    if (records.empty())
        return {{StatusCode::StorageFailed, kNothingToSaveMessage}, {}};
    return saveEncodedArchiveAsNew(folder, baseName, encodeDataFile(header, records), rawBlocks);
}

Result<QString> saveEncodedArchiveAsNew(const QString& folder, const QString& baseName,
                                        const QByteArray& bytes, const RawBlockSet* rawBlocks) {
    // Far more names than saves of one meter in one minute can ever want.
    constexpr int kMostNumbers = 10000;
    QString path;
    for (int number = 1; number <= kMostNumbers; ++number) {
        path = numberedDataFilePath(folder, baseName, number);
        bool nameTaken = false;
        Status saved =
            saveEncodedArchive(path, folder, bytes, WriteMode::CreateNew, &nameTaken, rawBlocks);
        if (saved.ok() || !nameTaken)
            return {std::move(saved), path};
    }
    return {
        {StatusCode::StorageFailed, QStringLiteral("Не удалось записать файл\n%1\nвсе имена заняты")
                                        .arg(QDir::toNativeSeparators(path))},
        path};
}

namespace {

Status openFailed(const QString& fileName, const QString& reason) {
    return {StatusCode::StorageFailed,
            QStringLiteral("%1 %2: %3")
                .arg(kOpenFailedMessage, QDir::toNativeSeparators(fileName), reason)};
}

Status notAnArchive(const QString& fileName) {
    return openFailed(fileName, QStringLiteral("это не файл архива"));
}

// Opens a data file for reading: a regular file (a folder has no content, and a pipe or a
// device would never end) of a size a meter or a card can have produced.
Status openDataFile(const QString& fileName, QFile& file) {
    qint64 size = 0;
    switch (openRegularFile(fileName, file, nullptr, &size)) {
    case RegularFileOpen::Opened:
        break;
    case RegularFileOpen::NotRegular:
        return openFailed(fileName, QStringLiteral("это не обычный файл"));
    default:
        return kOpenFailed;
    }
    if (size > kLargestDataFile)
        return notAnArchive(fileName);
    return {};
}

} // namespace

Result<StoredArchive> loadArchive(const QString& fileName) {
    QByteArray bytes;
    return loadArchiveWithBytes(fileName, bytes);
}

Result<StoredArchive> loadArchiveWithBytes(const QString& fileName, QByteArray& bytes) {
    Result<StoredArchive> loaded;
    QFile file;
    if (loaded.status = openDataFile(fileName, file); !loaded.ok())
        return loaded;
    // The size again, as read: the file may have grown since it was looked at.
    const QByteArray read = file.read(kLargestDataFile + 1);
    if (file.error() != QFileDevice::NoError)
        loaded.status = kOpenFailed;
    else if (read.size() > kLargestDataFile || !decodeDataFile(read, loaded.value))
        loaded.status = notAnArchive(fileName);
    else
        bytes = read;
    return loaded;
}

Result<MeterHeader> loadArchiveHeader(const QString& fileName) {
    Result<MeterHeader> loaded;
    QFile file;
    if (loaded.status = openDataFile(fileName, file); !loaded.ok())
        return loaded;
    const QByteArray lead = file.read(kDataFileLeadSize);
    if (file.error() != QFileDevice::NoError)
        loaded.status = kOpenFailed;
    else if (!looksLikeDataFile(lead) || !decodeHeaderImage(lead, loaded.value))
        loaded.status = notAnArchive(fileName);
    return loaded;
}

bool isDataFile(const QString& path) {
    return loadArchiveHeader(path).ok();
}

} // namespace kelvo
