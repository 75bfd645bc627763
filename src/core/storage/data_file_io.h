#pragma once

#include <QString>

#include "data_file.h"

namespace kelvo {

inline const QString kNothingToSaveMessage = QStringLiteral("Нет данных для сохранения");
inline const QString kOpenFailedMessage = QStringLiteral("Ошибка при открытии файла");
inline const QString kStorageErrorCaption = QStringLiteral("Ошибка.");

// Writes the archive to `fileName`. When the file exists its old content goes to its backup in
// `dataFolder` (backup_rule.h), and only once the new content is written in full; on any
// failure the old file and the old backup stay as they were and `error` says why.
bool saveArchive(const QString& fileName, const QString& dataFolder, const MeterHeader& header,
                 const RecordList& records, QString& error);

// Reads a data file. Anything but a regular file that opens and holds at least a header is
// refused with kOpenFailedMessage, and `archive` is then left as it was.
bool loadArchive(const QString& fileName, StoredArchive& archive, QString& error);

} // namespace kelvo
