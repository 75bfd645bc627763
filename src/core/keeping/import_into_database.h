// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "database/archive_import.h"

namespace kelvo {

// `db import` and the windows' import: importDataFiles, after which the files of `folder` it
// brought in (or found there already) are off the folder's list of files its database lacks.
// An interrupted import leaves the list as it was.
ImportSummary importIntoDatabase(const DatabaseTarget& target, const QStringList& files,
                                 const DataFolder& folder,
                                 const std::function<void(const ImportStep&)>& step = {},
                                 const std::function<bool()>& stopRequested = {});

} // namespace kelvo
