// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "common/status.h"
#include "protocol/archive_record.h"
#include "protocol/meter_header.h"
#include "protocol/raw_blocks.h"

namespace kelvo {

// A read saved as a new data file in `folder` (made when missing) under the proposed name,
// with "-2", "-3", ... when that is taken: nobody is there to be asked, so nothing is replaced.
// The read's raw blocks, when given, go beside it. The value is the file's path. Every
// unattended save of a read goes through here, so that whatever else a save has to do happens
// for all of them alike.
Result<QString> saveReadingAsNew(const QString& folder, const MeterHeader& header,
                                 const RecordList& records, int kind,
                                 const RawBlockSet* rawBlocks = nullptr);

} // namespace kelvo
