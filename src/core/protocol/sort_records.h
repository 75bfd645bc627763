#pragma once

#include "archive_record.h"

namespace kelvo {

// Orders records by date and hour; records with equal keys keep their order, and records whose
// date or hour is no valid date and time follow all others, in their order.
void sortRecords(RecordList& records);

} // namespace kelvo
