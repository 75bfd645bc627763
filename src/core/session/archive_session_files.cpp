// The session's files: saving the archive into its data folder and loading a data file.
#include "archive_session.h"

#include "keeping/keep_reading.h"
#include "storage/data_file_io.h"
#include "storage/proposed_name.h"

namespace kelvo {

QString ArchiveSession::proposedFileName() const {
    return kelvo::proposedFileName(header_, archiveKind_);
}

DatabaseTarget ArchiveSession::databaseTarget() const {
    // The choice gives the target for the data folder's path. A busy wait above zero overrides the
    // target's own wait; 0 keeps it.
    DatabaseTarget target = databaseChoice_.target(dataFolder_.path());
    if (databaseBusyWaitMs_ > 0)
        target.busyWaitMs = databaseBusyWaitMs_;
    return target;
}

Result<QString> ArchiveSession::keep(const QString& fileName) {
    const KeepingPlace place{dataFolder_, databaseTarget(), writers_};
    // saveAsNew passes an empty name here, and kept.path tells which file was written.
    const KeptFile kept =
        keepDataFile(place, {header_, records_, archiveKind_, &rawBlocks_, source_}, fileName);
    // A failed write returns its path and status without marking the archive saved or starting the
    // database write.
    if (!kept.status.ok())
        return {kept.status, kept.path};
    markSaved();
    emit archiveSaved();
    // The windows go on while the database's writer takes the archive.
    ++databaseWritesRunning_;
    keepInDatabase(place, kept, source_, this, [this](const Status& stored) {
        --databaseWritesRunning_;
        emit databaseWriteEnded(stored);
    });
    return {{}, kept.path};
}

Status ArchiveSession::save(const QString& fileName) {
    return keep(fileName).status;
}

Result<QString> ArchiveSession::saveAsNew() {
    return keep({});
}

Result<ArchiveSession::TakeOver> ArchiveSession::load(const QString& fileName, bool consentToDrop) {
    Result<StoredArchive> loaded = loadArchive(dataFolder_.filePath(fileName));
    if (!loaded.ok())
        return {loaded.status, TakeOver::Nothing};
    return {{}, takeFile(std::move(loaded.value), consentToDrop)};
}

} // namespace kelvo
