#pragma once

#include <QString>

#include "protocol/archive_record.h"
#include "protocol/meter_header.h"
#include "protocol/raw_blocks.h"

namespace kelvo::cli {

// `read --save`: the records go to the data folder under the proposed name, with "-2", "-3",
// ... when that is taken (nobody can be asked, so nothing is replaced), and the file's path is
// printed on stderr; the read's blocks, when given, go beside it. Returns the exit code of the
// save alone.
int saveReading(const MeterHeader& header, const RecordList& records, int kind,
                const QString& dataDirOption, const RawBlockSet* rawBlocks = nullptr);

} // namespace kelvo::cli
