// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include "common/status.h"
#include "data_file.h"

namespace kelvo {

// loadArchive (data_file_io.h), which also gives the file's bytes as read: a hash of them is
// a hash of exactly what was decoded.
Result<StoredArchive> loadArchiveWithBytes(const QString& fileName, QByteArray& bytes);

} // namespace kelvo
