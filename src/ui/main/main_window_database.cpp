// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the archive database: the tab "База" kept up to date, and records
// opened from it as a loaded file.
#include "main_window.h"

#include "database/archive_database.h"
#include "database/stored_archive.h"
#include "main/database_band.h"
#include "session/archive_session.h"

namespace kelvo {
namespace {

// How the status line names where the records came from.
QString storedSource(const StoredRecordsQuery& query) {
    return QStringLiteral("базы данных (прибор %1)").arg(query.meter);
}

Result<StoredArchive> readStoredArchive(const DatabaseTarget& target,
                                        const StoredRecordsQuery& query) {
    if (target.off)
        return {{StatusCode::StorageFailed, QStringLiteral("База данных отключена")}, {}};
    const Result<std::shared_ptr<ArchiveDatabase>> opened = ArchiveDatabase::open(target);
    if (!opened.ok())
        return {opened.status, {}};
    return storedArchive(*opened.value, query);
}

} // namespace

void MainWindow::connectDatabaseTab() {
    connect(databaseTab_, &DatabaseBand::recordsChosen, this, &MainWindow::openStoredRecords);
    connect(databaseTab_, &DatabaseBand::importFinished, this, &MainWindow::setStatusText);
    connect(&session_, &ArchiveSession::archiveSaved, databaseTab_, &DatabaseBand::rebuild);
    connect(&session_, &ArchiveSession::dataFolderChanged, databaseTab_, &DatabaseBand::rebuild);
}

bool MainWindow::openStoredRecords(const StoredRecordsQuery& query) {
    // A refused take-over consumes the archive: with the user's consent it is read again.
    for (bool consent = false;; consent = true) {
        Result<StoredArchive> stored = readStoredArchive(session_.databaseTarget(), query);
        if (!stored.ok()) {
            showFailure(stored.status);
            return false;
        }
        if (session_.takeFile(std::move(stored.value), consent) !=
            ArchiveSession::TakeOver::NeedsConsent)
            break;
        if (!confirmDropOfOtherMeter())
            return false;
    }
    // The records are the database's own: nothing to save.
    session_.markSaved();
    showLoadedArchive(storedSource(query));
    return true;
}

} // namespace kelvo
