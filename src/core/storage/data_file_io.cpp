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

Status oldFileNotKept(const QString& fileName, const QString& backup, const QString& cause) {
    return {StatusCode::StorageFailed, Problem::OldFileNotKept,
            QFileInfo(fileName).absoluteFilePath(), QFileInfo(backup).absoluteFilePath(), cause};
}

// A save stopped between its steps, as a killed process would stop it: nobody is told.
const Status kStoppedSave{StatusCode::StorageFailed};

const Status kOpenFailed = Status::storage(Problem::FileNotOpened, {});

// The checked write of one file; over an existing name its old content goes to `backupPath`.
Status saveBytes(const QString& fileName, const QString& backupPath, const QByteArray& bytes,
                 WriteMode mode, bool* nameTaken) {
    StagedFile file(fileName);
    if (Status written = file.write(bytes); !written.ok())
        return written;
    if (mode == WriteMode::CreateNew) {
        // A new name has nothing to keep: it is reserved or the save goes elsewhere.
        Status placed = file.place(WriteMode::CreateNew);
        if (nameTaken)
            *nameTaken = placed.problem() == Problem::NameTaken;
        if (!placed.ok())
            return placed.as(Problem::FileNotWritten);
        removeStaleTemporaries(QFileInfo(fileName).absolutePath());
        return {};
    }
    if (!saveStepAllowed(SaveStep::NewContentWritten))
        return kStoppedSave;
    PendingBackup backup(fileName, backupPath);
    if (Status kept = backup.make(); !kept.ok())
        return kept;
    if (!saveStepAllowed(SaveStep::BackupLinked))
        return kStoppedSave;
    if (Status placed = file.place(WriteMode::Replace); !placed.ok())
        return placed;
    if (!saveStepAllowed(SaveStep::NewContentInPlace))
        return kStoppedSave;
    if (Status kept = backup.finish(); !kept.ok())
        return kept;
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
        return oldFileNotKept(blocks, backup, old.errorString());
    for (const QString& folder :
         {QFileInfo(blocks).absolutePath(), QFileInfo(backup).absolutePath()}) {
        if (const Status synced = syncFolder(folder); !synced.ok())
            return oldFileNotKept(blocks, backup, synced.cause());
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
        return Status::storage(Problem::NothingToSave, fileName);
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
        return {Status::storage(Problem::NothingToSave, folder), {}};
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
    return {Status::storage(Problem::AllNamesTaken, path), path};
}

namespace {

Status notAnArchive(const QString& fileName) {
    return Status::storage(Problem::NotAnArchive, fileName);
}

// Opens a data file for reading: a regular file (a folder has no content, and a pipe or a
// device would never end) of a size a meter or a card can have produced.
Status openDataFile(const QString& fileName, QFile& file) {
    qint64 size = 0;
    switch (openRegularFile(fileName, file, nullptr, &size)) {
    case RegularFileOpen::Opened:
        break;
    case RegularFileOpen::NotRegular:
        return {StatusCode::StorageFailed, Problem::FileNotOpened, fileName, {}, {},
                Problem::NotRegularFile};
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
