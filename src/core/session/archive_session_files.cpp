// The session's files: saving the archive into its data folder and loading a data file.
#include "archive_session.h"

#include "database/saved_archive_store.h"
#include "storage/data_file_io.h"
#include "storage/proposed_name.h"

namespace kelvo {

QString ArchiveSession::proposedFileName() const {
    return kelvo::proposedFileName(header_, archiveKind_);
}

DatabaseTarget ArchiveSession::databaseTarget() const {
    return chooseDatabase({}, databaseSetting_, dataFolder_.path());
}

Status ArchiveSession::save(const QString& fileName) {
    if (records_.empty())
        return {StatusCode::StorageFailed, kNothingToSaveMessage};
    const QString path = dataFolder_.filePath(fileName);
    const Status saved = saveArchive(path, dataFolder_.path(), header_, records_,
                                     WriteMode::Replace, nullptr, &rawBlocks_);
    if (!saved.ok())
        return saved;
    markSaved();
    const Status stored =
        storeSavedArchive(databaseTarget(), dataFolder_, path, header_, records_, source_);
    emit archiveSaved();
    return stored;
}

Result<QString> ArchiveSession::saveAsNew() {
    if (records_.empty())
        return {{StatusCode::StorageFailed, kNothingToSaveMessage}, {}};
    if (!makeDataFolder(dataFolder_.path()))
        return {{StatusCode::StorageFailed,
                 QStringLiteral("Не удалось создать папку данных %1").arg(dataFolder_.path())},
                {}};
    Result<QString> saved =
        saveArchiveAsNew(dataFolder_.path(), proposedFileName(), header_, records_, &rawBlocks_);
    if (!saved.ok())
        return saved;
    markSaved();
    saved.status =
        storeSavedArchive(databaseTarget(), dataFolder_, saved.value, header_, records_, source_);
    emit archiveSaved();
    return saved;
}

Result<ArchiveSession::TakeOver> ArchiveSession::load(const QString& fileName, bool consentToDrop) {
    Result<StoredArchive> loaded = loadArchive(dataFolder_.filePath(fileName));
    if (!loaded.ok())
        return {loaded.status, TakeOver::Nothing};
    return {{}, takeFile(std::move(loaded.value), consentToDrop)};
}

} // namespace kelvo
