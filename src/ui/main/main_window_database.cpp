// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the archive database: the tab "База" kept up to date, and records
// opened from it as a loaded file.
#include "main_window.h"

#include "database/archive_database.h"
#include "database/database_writer.h"
#include "database/stored_archive.h"
#include "main/archive_tree_band.h"
#include "main/database_band.h"
#include "messages/status_messages.h"
#include "session/archive_session.h"

namespace kelvo {
namespace {

// How the status line names where the records came from.
QString storedSource(const StoredRecordsQuery& query) {
    return QStringLiteral("базы данных (прибор %1)").arg(query.meter);
}

} // namespace

void MainWindow::connectDatabaseTab() {
    connect(databaseTab_, &DatabaseBand::recordsChosen, this,
            [this](const StoredRecordsQuery& query) { openStoredRecords(query); });
    connect(databaseTab_, &DatabaseBand::importFinished, this, &MainWindow::setStatusText);
    connect(&session_, &ArchiveSession::archiveSaved, databaseTab_,
            &DatabaseBand::awaitDatabaseWrite);
    connect(&session_, &ArchiveSession::databaseWriteEnded, this, &MainWindow::showDatabaseWrite);
    connect(&session_, &ArchiveSession::dataFolderChanged, databaseTab_, &DatabaseBand::rebuild);
}

void MainWindow::showDatabaseWrite(const Status& stored) {
    // A failure names its cause where the user looks after a save, and the tree marks the file
    // the database still lacks; a success may have brought earlier such files in as well.
    if (!stored.ok())
        setStatusText(kelvo::statusText(stored));
    archiveTree_->rebuild();
    databaseTab_->rebuild();
}

void MainWindow::openStoredRecords(const StoredRecordsQuery& query, bool consentToDrop) {
    const DatabaseTarget target = session_.databaseTarget();
    if (target.off) {
        showFailure({StatusCode::StorageFailed, QStringLiteral("База данных отключена")});
        return;
    }
    session_.databaseWriters().of(target)->submit<Result<StoredArchive>>(
        [query](ArchiveDatabase* database, const Status& opening) {
            return opening.ok() ? storedArchive(*database, query)
                                : Result<StoredArchive>{opening, {}};
        },
        this,
        [this, query, consentToDrop](Result<StoredArchive> stored) {
            if (!stored.ok()) {
                showFailure(stored.status);
                return;
            }
            // A refused take-over consumes the archive: with the user's consent it is read
            // again.
            if (session_.takeFile(std::move(stored.value), consentToDrop) ==
                ArchiveSession::TakeOver::NeedsConsent) {
                if (confirmDropOfOtherMeter())
                    openStoredRecords(query, true);
                return;
            }
            // The records are the database's own: nothing to save.
            session_.markSaved();
            showLoadedArchive(storedSource(query));
            emit storedRecordsOpened();
        });
}

} // namespace kelvo
