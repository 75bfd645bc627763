#pragma once

#include <QString>

#include "protocol/archive_record.h"

namespace kelvo::cli {

// The column line and one line per record, as `read` and `show` print an archive.
extern const char* const kRecordColumns;
QString recordLine(const ArchiveRecord& record);
void printRecords(const RecordList& records);

} // namespace kelvo::cli
