// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "link/port_spec.h"
#include "protocol/archive_request.h"
#include "storage/data_folder.h"

namespace kelvo {

class MeterLink;

// Where the stored daily history of a meter comes from: its records, one per date, in date order.
using StoredHistory = std::function<RecordList(const MeterHeader& meter)>;

// The history the data files of `folder` hold (gatherStoredDailyRecords).
StoredHistory storedHistoryOf(const DataFolder& folder);

// Every read of the kind selector goes through here, on one opening of `port` with the meter's
// line; a port that does not open ends the read before a byte is sent, its status the reading's.
// A read of what is new since the last (kind 8) tells the meter's protocol only the last stored
// day, and the days it brings are then joined to the stored history: the meter's record of a
// date wins, and each stored record it replaced gets its note. The result is a kind 0 archive
// of the whole known history. Other kinds are runArchiveRequest's own.
ArchiveReading readJoiningStoredHistory(MeterLink& link, const PortSpec& port,
                                        ArchiveRequest request, const MeterHeader& current,
                                        const StoredHistory& history);

} // namespace kelvo
