// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive_take.h"

#include "archive_kind.h"
#include "header_reader.h"
#include "record_decoder.h"
#include "sort_records.h"

namespace kelvo {
namespace {

// Each block holds two records, at offsets 0 and kRecordSize; an end marker in the day byte of
// either one ends a whole-memory read.
bool isEndMarked(const Block& block) {
    return block[0] == kEndMarker || block[kRecordSize] == kEndMarker;
}

// Appends the record at `offset` when its day byte is a record day, decoding it with the header's
// variant, and returns it; any other day byte gives null and leaves `records` as it was.
const ArchiveRecord* takeRecord(const Block& block, int offset, std::optional<Variant> variant,
                                RecordList& records) {
    if (!isRecordDay(block[offset]))
        return nullptr;
    auto record = std::make_unique<ArchiveRecord>();
    decodeRecord(block.data() + offset, variant, *record);
    records.push_back(std::move(record));
    return records.back().get();
}

// The memory a kind reads its records from; 0 for the kinds that read none.
std::uint8_t archiveMemory(int kind) {
    switch (kind) {
    case kAllDaily:
    case kDailyCurrentMonth:
    case kDailyInterval:
        return kDailyMemory;
    case kAllHourly:
        return kHourlyMemory;
    default:
        return 0;
    }
}

} // namespace

bool takeArchiveBlock(const Block& block, int address, int high, std::optional<Variant> variant,
                      RecordList& records, QStringList* hourlyDates) {
    // The first record is always taken; the second only when its address lies within `high`. With
    // address 640 and high 640 the second, at 640 + kRecordSize, is past the range and is skipped.
    for (int offset : {0, kRecordSize}) {
        if (offset > 0 && address + offset > high)
            break;
        const ArchiveRecord* record = takeRecord(block, offset, variant, records);
        // Hourly dates come only from records actually taken, each date once.
        if (hourlyDates && record && !hourlyDates->contains(record->dateText))
            *hourlyDates << record->dateText;
    }
    // Reported even when this block gave records; the caller decides whether the marker ends the
    // read.
    return isEndMarked(block);
}

DecodedBlocks decodeRawBlocks(const RawBlockSet& set) {
    DecodedBlocks out;
    const std::uint8_t memory = archiveMemory(set.kind);
    // A range read stops at its last block, a whole-memory read at the end marker.
    const bool range = set.kind == kDailyCurrentMonth || set.kind == kDailyInterval;
    const int high = range ? set.highAddress : kNoHighAddress;
    bool ended = false;
    for (const RawBlock& raw : set.blocks) {
        // Block 0 of the hourly memory is the header whatever the kind. Its variant decodes the
        // records read after it, so it has to come before them in `set.blocks`.
        if (raw.selector == kHourlyMemory && raw.address == 0) {
            decodeHeaderBlock(raw.bytes, out.header);
            continue;
        }
        // Skipped: anything after the end marker, every block of a kind that reads no records,
        // blocks of the other memory, and block 0 of the daily memory.
        if (ended || memory == 0 || raw.selector != memory || raw.address < kFirstRecordAddress)
            continue;
        QStringList* dates = set.kind == kAllHourly ? &out.hourlyDates : nullptr;
        // Only a whole-memory read stops at the marker; a range read goes on, and `high` bounds
        // its last block.
        ended = takeArchiveBlock(raw.bytes, raw.address, high, out.header.variant, out.records,
                                 dates) &&
                !range;
    }
    // The kind the header block carries is overwritten with the kind of the read.
    out.header.archiveKind = std::uint8_t(set.kind);
    sortRecords(out.records);
    return out;
}

} // namespace kelvo
