#pragma once

#include <QStringList>

#include "protocol/archive_record.h"

namespace kelvo {

// The date texts of the records, each date once, in the order of its first record. Texts are
// compared as the dates they denote; texts that are no date are compared as texts, so two
// different ones stay apart instead of collapsing into one "invalid date".
QStringList distinctRecordDates(const RecordList& records);

} // namespace kelvo
