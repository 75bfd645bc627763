// SPDX-License-Identifier: GPL-3.0-or-later
#include "stored_history_read.h"

#include "common/date_text.h"
#include "link/open_port.h"
#include "protocol/daily_merge.h"
#include "protocol/meter_line.h"
#include "protocol/sort_records.h"
#include "storage/stored_daily_records.h"

namespace kelvo {
namespace {

// The port is let go of as soon as the meter has said all: the joining needs none of it.
ArchiveReading readOnOwnOpening(MeterLink& link, const PortSpec& port,
                                const ArchiveRequest& request, const MeterHeader& current) {
    const OpenPort open(link, port, kMeterLine);
    // A failed opening returns the current header with the opening's status.
    if (!open.status().ok()) {
        ArchiveReading unread;
        unread.status = open.status();
        unread.header = current;
        return unread;
    }
    return runArchiveRequest(link, request, current);
}

} // namespace

StoredHistory storedHistoryOf(const DataFolder& folder) {
    // The path is captured by value, so the returned function does not depend on `folder` living
    // on.
    return [path = folder.path()](const MeterHeader& meter) {
        return gatherStoredDailyRecords(path, meter);
    };
}

ArchiveReading readJoiningStoredHistory(MeterLink& link, const PortSpec& port,
                                        ArchiveRequest request, const MeterHeader& current,
                                        const StoredHistory& history) {
    RecordList stored;
    // `stored` is filled only if the read calls this, and it is captured by reference so the merge
    // below sees it. Null dates compare below every valid one, so `last` stays null when there are
    // no records or no history.
    request.lastStoredDay = [&stored, &history](const MeterHeader& meter) {
        if (history)
            stored = history(meter);
        QDate last;
        for (const auto& record : stored)
            last = std::max(last, parseDateText(record->dateText));
        return last;
    };
    ArchiveReading reading = readOnOwnOpening(link, port, request, current);
    // Only a reading that joins the stored history merges it, stored records first, then sorts the
    // result. Otherwise the stored records are dropped.
    if (reading.joinsStoredHistory) {
        DailyMerge merged = mergeDailyRecords(std::move(stored), std::move(reading.records));
        reading.records = std::move(merged.records);
        reading.notes << merged.notes;
        sortRecords(reading.records);
    }
    return reading;
}

} // namespace kelvo
