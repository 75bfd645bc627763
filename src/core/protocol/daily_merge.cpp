// SPDX-License-Identifier: GPL-3.0-or-later
#include "daily_merge.h"

#include <bit>
#include <map>

#include "common/date_text.h"

namespace kelvo {
namespace {

// Bit for bit: a value that went through a data file comes back as the same float, and a NaN
// is then equal to itself.
bool sameValue(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool sameRecord(const ArchiveRecord& a, const ArchiveRecord& b) {
    return a.dateText == b.dateText && a.statusByte == b.statusByte &&
           sameValue(a.heat1, b.heat1) && sameValue(a.heat2, b.heat2) &&
           sameValue(a.temp1, b.temp1) && sameValue(a.temp2, b.temp2) &&
           sameValue(a.temp3, b.temp3) && sameValue(a.temp4, b.temp4) &&
           sameValue(a.volume1, b.volume1) && sameValue(a.volume2, b.volume2) &&
           sameValue(a.volume3, b.volume3) && sameValue(a.volume4, b.volume4) &&
           sameValue(a.spare, b.spare) && sameValue(a.ambientTemp, b.ambientTemp) &&
           sameValue(a.batteryVolts, b.batteryVolts);
}

} // namespace

QString changedRecordNote(const QString& dateText) {
    return QStringLiteral("Запись за %1 на приборе отличается от сохраненной: взята запись "
                          "прибора.")
        .arg(dateText);
}

DailyMerge mergeDailyRecords(RecordList stored, RecordList read) {
    std::map<QDate, std::unique_ptr<ArchiveRecord>> byDate;
    for (auto& record : stored) {
        const QDate date = parseDateText(record->dateText);
        if (date.isValid())
            byDate[date] = std::move(record);
    }
    DailyMerge out;
    RecordList undated;
    std::map<QDate, bool> replaced; // dates already taken from the read
    for (auto& record : read) {
        const QDate date = parseDateText(record->dateText);
        if (!date.isValid()) {
            undated.push_back(std::move(record));
            continue;
        }
        auto& slot = byDate[date];
        const bool fromStore = slot && !replaced[date];
        if (fromStore && !sameRecord(*slot, *record))
            out.notes << changedRecordNote(record->dateText);
        replaced[date] = true;
        slot = std::move(record);
    }
    out.records.reserve(byDate.size() + undated.size());
    for (auto& entry : byDate)
        out.records.push_back(std::move(entry.second));
    for (auto& record : undated)
        out.records.push_back(std::move(record));
    return out;
}

void keepLastRecordOfEachDay(RecordList& records) {
    // A record goes when the one after it has the same date; the last of a date always stays,
    // so a list of none or one record is kept as it is.
    RecordList kept;
    kept.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const bool laterSameDay =
            i + 1 < records.size() && records[i + 1]->dateText == records[i]->dateText;
        if (!laterSameDay)
            kept.push_back(std::move(records[i]));
    }
    records = std::move(kept);
}

} // namespace kelvo
