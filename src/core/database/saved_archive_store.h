// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "archive_store.h"
#include "common/status.h"
#include "database_target.h"
#include "storage/data_folder.h"

namespace kelvo {

// "Архив сохранен в файл, но не записан в базу: CAUSE".
QString notStoredInDatabaseMessage(const QString& cause);

// After a data file has been written safely: its archive goes into the database of `target`
// (nothing when it is off) in one transaction. The data file stays whatever happens here; a
// failure is StorageFailed with notStoredInDatabaseMessage.
Status storeSavedArchive(const DatabaseTarget& target, const DataFolder& folder,
                         const QString& filePath, const MeterHeader& header,
                         const RecordList& records, ReadSource source);

} // namespace kelvo
