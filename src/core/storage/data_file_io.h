#pragma once

#include <QString>

#include "common/status.h"
#include "data_file.h"
#include "protocol/raw_blocks.h"
#include "safe_write.h"

namespace kelvo {

// Writes the archive to `fileName`, on the disk when this returns Ok. Replace: when the file
// exists its old content goes to its backup in `dataFolder` (backup_rule.h) once the new
// content is in place, and a file is under the name at every moment. CreateNew: the name is
// taken only if it is free (`nameTaken` says when it was not), with no backup. On any failure
// the old file and the old backup stay as they were and the status (StorageFailed) says why.
// With `rawBlocks` (a read's blocks) they go beside the data file once it is saved, as
// blocks_file.h names them, an earlier blocks file of the name kept as its backup.
Status saveArchive(const QString& fileName, const QString& dataFolder, const MeterHeader& header,
                   const RecordList& records, WriteMode mode = WriteMode::Replace,
                   bool* nameTaken = nullptr, const RawBlockSet* rawBlocks = nullptr);

// The same for an archive already encoded (encodeDataFile), so that whoever keeps the bytes
// written (to hash them) has them without a second encoding.
Status saveEncodedArchive(const QString& fileName, const QString& dataFolder,
                          const QByteArray& bytes, WriteMode mode = WriteMode::Replace,
                          bool* nameTaken = nullptr, const RawBlockSet* rawBlocks = nullptr);

// Saves the archive in `folder` under "<baseName>.kvd", or the first of "<baseName>-2.kvd",
// "<baseName>-3.kvd", ... that is free at that moment: each name is reserved atomically, so
// saves at the same time never share one and nothing is ever replaced. The value is the name
// taken.
Result<QString> saveArchiveAsNew(const QString& folder, const QString& baseName,
                                 const MeterHeader& header, const RecordList& records,
                                 const RawBlockSet* rawBlocks = nullptr);
Result<QString> saveEncodedArchiveAsNew(const QString& folder, const QString& baseName,
                                        const QByteArray& bytes,
                                        const RawBlockSet* rawBlocks = nullptr);

// No meter or card cell gives more than a header and 1022 records (69,608 bytes): a data file
// over 4 MiB is no data file, and reading it whole could exhaust the memory.
constexpr qsizetype kLargestDataFile = 4 * 1024 * 1024;

// Reads a data file. A refusal is FileNotOpened for a file that is missing or will not open,
// with the reason NotRegularFile for a folder, a pipe or a device (never opened so that it
// could block); NotAnArchive for a file larger than kLargestDataFile or one that is no data
// file (looksLikeDataFile).
Result<StoredArchive> loadArchive(const QString& fileName);
// The same for the header alone, reading nothing past the first record.
Result<MeterHeader> loadArchiveHeader(const QString& fileName);
// True when `path` is a data file (its header loads): what a picture or a report must never
// replace.
bool isDataFile(const QString& path);

} // namespace kelvo
