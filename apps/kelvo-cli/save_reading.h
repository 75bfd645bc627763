#pragma once

#include <QString>

#include "cli_arguments.h"
#include "database/archive_store.h"
#include "database/database_target.h"
#include "protocol/archive_record.h"
#include "protocol/meter_header.h"
#include "protocol/raw_blocks.h"

namespace kelvo::cli {

// `read --save`: the records go to the data folder under the proposed name, with "-2", "-3",
// ... when that is taken (nobody can be asked, so nothing is replaced), and the file's path is
// printed on stderr; the read's blocks, when given, go beside it. Then the archive goes into
// the database (--database, see commandDatabase); a failure there keeps the file and ends in
// exit 1. Returns the exit code of the save alone.
int saveReading(const MeterHeader& header, const RecordList& records, int kind,
                const Arguments& args, const DatabaseChoice& database, ReadSource source,
                const RawBlockSet* rawBlocks = nullptr);

} // namespace kelvo::cli
