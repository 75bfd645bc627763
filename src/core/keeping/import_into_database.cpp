// SPDX-License-Identifier: GPL-3.0-or-later
#include "import_into_database.h"

#include <QDir>
#include <QFileInfo>

#include "pending_database_files.h"

namespace kelvo {

ImportSummary importIntoDatabase(const DatabaseTarget& target, const QStringList& files,
                                 const DataFolder& folder,
                                 const std::function<void(const ImportStep&)>& step,
                                 const std::function<bool()>& stopRequested) {
    const ImportSummary summary = importDataFiles(target, files, folder, step, stopRequested);
    // A failed or stopped import returns before the pending list is touched.
    if (!summary.status.ok() || summary.interrupted)
        return summary;
    // A file skipped as no data file has nothing the database could ever take either.
    const QString folderPath = QDir(folder.path()).absolutePath();
    QStringList looked;
    // The list holds bare names of the folder, so only files lying directly in it count. Paths are
    // compared absolute.
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (info.absolutePath() == folderPath)
            looked << info.fileName();
    }
    // Every such file comes off the list, imported or skipped alike. The removal's own status is
    // not returned.
    removePendingDatabaseFiles(folder.path(), looked);
    return summary;
}

} // namespace kelvo
