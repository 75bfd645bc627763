// SPDX-License-Identifier: GPL-3.0-or-later
#include "cell_blocks.h"

#include <algorithm>

#include "card_import.h"
#include "protocol/archive_kind.h"
#include "protocol/daily_merge.h"
#include "protocol/sort_records.h"

namespace kelvo {
namespace {

// A meter sends no block of selector 0: a set of nothing else is a card cell's.
bool holdsCardCell(const RawBlockSet& set) {
    return !set.blocks.empty() &&
           std::all_of(set.blocks.begin(), set.blocks.end(),
                       [](const RawBlock& b) { return b.selector == kCellSelector; });
}

// The cell again from its blocks; bytes no block brings read as erased memory, which holds no
// record.
CellImage cellOf(const RawBlockSet& set) {
    CellImage cell(std::size_t(kCellSize), 0xFF);
    for (const RawBlock& block : set.blocks) {
        if (block.address + kBlockSize <= kCellSize)
            std::copy(block.bytes.begin(), block.bytes.end(), cell.begin() + block.address);
    }
    return cell;
}

} // namespace

RawBlockSet cellBlocks(const CellImage& cell, int kind) {
    RawBlockSet set;
    set.kind = kind;
    for (std::size_t at = 0; at + kBlockSize <= cell.size(); at += kBlockSize) {
        RawBlock block;
        block.selector = kCellSelector;
        block.address = std::uint16_t(at);
        std::copy_n(cell.begin() + qsizetype(at), kBlockSize, block.bytes.begin());
        set.blocks.push_back(block);
    }
    return set;
}

DecodedBlocks decodeKeptBlocks(const RawBlockSet& set) {
    if (!holdsCardCell(set))
        return decodeRawBlocks(set);
    CardCellContents contents = decodeCardCell(cellOf(set), MeterHeader{});
    DecodedBlocks out;
    out.header = contents.header;
    out.header.archiveKind = std::uint8_t(set.kind);
    // As the import takes the cell over.
    sortRecords(contents.records);
    if (set.kind == kAllDaily) {
        keepLastRecordOfEachDay(contents.records);
        contents.hourlyDates.clear();
    }
    out.records = std::move(contents.records);
    out.hourlyDates = std::move(contents.hourlyDates);
    return out;
}

} // namespace kelvo
