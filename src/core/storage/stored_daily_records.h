// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "protocol/archive_record.h"
#include "protocol/meter_header.h"

namespace kelvo {

// The daily history that the data files of `folder` hold of the meter `meter` names (its
// number and variant): the records of its daily files (kinds 0, 1 and 2) and of its card files
// (kind 7, each day's last hour, as a card import to daily takes it). One record per date, in
// date order; a date in several files comes from the file read last. Files that cannot be read
// are passed over: they hold nothing that could be joined.
RecordList gatherStoredDailyRecords(const QString& folder, const MeterHeader& meter);

} // namespace kelvo
