// The session's files: saving the archive into its data folder and loading a data file.
#include "archive_session.h"

#include "storage/data_file_io.h"
#include "storage/proposed_name.h"

namespace kelvo {

QString ArchiveSession::proposedFileName() const {
    return kelvo::proposedFileName(header_, archiveKind_);
}

Status ArchiveSession::save(const QString& fileName) {
    if (records_.empty())
        return {StatusCode::StorageFailed, kNothingToSaveMessage};
    const Status saved = saveArchive(dataFolder_.filePath(fileName), dataFolder_.path(), header_,
                                     records_, WriteMode::Replace, nullptr, &rawBlocks_);
    if (saved.ok())
        markSaved();
    return saved;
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
    if (saved.ok())
        markSaved();
    return saved;
}

Result<ArchiveSession::TakeOver> ArchiveSession::load(const QString& fileName, bool consentToDrop) {
    Result<StoredArchive> loaded = loadArchive(dataFolder_.filePath(fileName));
    if (!loaded.ok())
        return {loaded.status, TakeOver::Nothing};
    return {{}, takeFile(std::move(loaded.value), consentToDrop)};
}

} // namespace kelvo
