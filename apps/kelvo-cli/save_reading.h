#pragma once

#include <QString>

#include "protocol/archive_record.h"
#include "protocol/meter_header.h"

namespace kelvo::cli {

// `read --save`: the records go to the data folder under the proposed name, with "-2", "-3",
// ... when that is taken (nobody can be asked, so nothing is replaced), and the file's path is
// printed on stderr. Returns the exit code of the save alone.
int saveReading(const MeterHeader& header, const RecordList& records, int kind,
                const QString& dataDirOption);

} // namespace kelvo::cli
