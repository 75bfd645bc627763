// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "common/status.h"

namespace kelvo {

// The data files of a folder that are saved but not yet in its database (the database was out
// of reach, or locked, when they were saved), one name a line. The next write that reaches the
// database brings these in first, so catching up never has to hash the whole folder.
inline const QString kPendingDatabaseFileName = QStringLiteral("database-pending.txt");

// The names listed in `folder` (none when there is no list).
QStringList pendingDatabaseFiles(const QString& folder);
// Adds `fileName` (a name in `folder`) to the list, on the disk when this returns Ok.
Status addPendingDatabaseFile(const QString& folder, const QString& fileName);
// Takes `fileNames` off the list; the list goes when it is empty.
Status removePendingDatabaseFiles(const QString& folder, const QStringList& fileNames);

} // namespace kelvo
