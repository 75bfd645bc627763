// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "common/status.h"
#include "database_target.h"
#include "storage/data_folder.h"

namespace kelvo {

// The data files among `paths`: a file stands for itself, a folder for its `*.kvd` files (not
// its subfolders), in name order. A path that is neither goes to `missing`.
QStringList dataFilesAmong(const QStringList& paths, QStringList& missing);

// How an import goes, file by file.
struct ImportStep {
    qsizetype done = 0; // files looked at so far, this one included
    qsizetype total = 0;
    QString file;
    // Why this file was skipped; Ok when it was taken (or was there already).
    Status skipped;
};

struct ImportSummary {
    // Ok unless the database failed: the files after that were not imported.
    Status status;
    qsizetype added = 0;
    qsizetype skipped = 0;
    // Asked to stop: the files after the last commit were not imported.
    bool interrupted = false;
};

// Brings every file of `files` whose bytes the database does not hold yet into it. Many files
// go in one transaction, so that a write lock is never held long and a large import is not one
// commit per file. The meters' descriptions come from `folder`. A file that is no data file is
// skipped and reported through `step`; the rest go on. Once `stopRequested` says so, before
// the next file or commit, the open transaction is rolled back and the import ends.
ImportSummary importDataFiles(const DatabaseTarget& target, const QStringList& files,
                              const DataFolder& folder,
                              const std::function<void(const ImportStep&)>& step = {},
                              const std::function<bool()>& stopRequested = {});

} // namespace kelvo
