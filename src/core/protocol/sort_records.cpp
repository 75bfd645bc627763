#include "sort_records.h"

#include <algorithm>
#include <numeric>

#include "common/date_text.h"

namespace kelvo {
namespace {

constexpr qint64 kInvalidKey = std::numeric_limits<qint64>::max();

qint64 recordKey(const ArchiveRecord& record) {
    const QDate date = parseDateText(record.dateText);
    if (!date.isValid() || record.statusByte > 23)
        return kInvalidKey;
    return date.toJulianDay() * 24 + record.statusByte;
}

} // namespace

void sortRecords(RecordList& records) {
    std::vector<std::pair<qint64, std::size_t>> keys(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        keys[i] = {recordKey(*records[i]), i};
    // Invalid keys are the largest, and the stable sort keeps each run of equal keys in order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    RecordList sorted;
    sorted.reserve(records.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(records[key.second]));
    records = std::move(sorted);
}

} // namespace kelvo
