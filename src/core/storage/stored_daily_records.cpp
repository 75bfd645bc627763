// SPDX-License-Identifier: GPL-3.0-or-later
#include "stored_daily_records.h"

#include <algorithm>

#include <QDir>

#include "archive_tree.h"
#include "common/date_text.h"
#include "data_file_io.h"
#include "protocol/archive_kind.h"
#include "protocol/daily_merge.h"
#include "protocol/sort_records.h"

namespace kelvo {
namespace {

bool holdsDailyHistory(const MeterHeader& header, const MeterHeader& meter) {
    const bool kind = isDailyKind(header.archiveKind) || header.archiveKind == kCardData;
    return kind && header.meterNumber == meter.meterNumber && sameVariant(header, meter);
}

// The records of one file as daily records, in date order.
RecordList dailyRecordsOf(StoredArchive& archive) {
    sortRecords(archive.records);
    if (archive.header.archiveKind == kCardData)
        keepLastRecordOfEachDay(archive.records);
    return std::move(archive.records);
}

} // namespace

RecordList gatherStoredDailyRecords(const QString& folder, const MeterHeader& meter) {
    const QDir dir(folder);
    std::vector<StoredArchive> files;
    for (const TreeMeterNode& node : scanArchiveTree(folder).meters()) {
        if (node.text != meterNodeText(meter))
            continue;
        for (const TreeFileNode& file : node.files) {
            Result<StoredArchive> loaded = loadArchive(dir.filePath(file.fileName));
            if (loaded.ok() && holdsDailyHistory(loaded.value.header, meter))
                files.push_back(std::move(loaded.value));
        }
    }
    // Joined oldest read first, so that a later read replaces what an earlier one said.
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return a.header.readTime < b.header.readTime;
    });
    RecordList history;
    for (StoredArchive& file : files) {
        DailyMerge merged = mergeDailyRecords(std::move(history), dailyRecordsOf(file));
        history = std::move(merged.records);
    }
    // A stored record without a valid date says nothing about a day.
    std::erase_if(history,
                  [](const auto& record) { return !parseDateText(record->dateText).isValid(); });
    return history;
}

} // namespace kelvo
