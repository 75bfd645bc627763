/*
 * Decodes a whole card cell into a meter header and its hourly records. The header starts from the
 * caller's, is overwritten by the cell's first block, keeps the caller's second heat total, and
 * takes the fourth volume from the cell. Records come from fixed-size slots from the first record
 * address on, skipping slots whose first byte is not a record day, and the distinct dates are
 * gathered from them.
 */
#include "card_import.h"

#include <algorithm>

#include "card_scan.h"
#include "protocol/block_transfer.h"
#include "protocol/header_reader.h"
#include "protocol/meter_float.h"
#include "protocol/record_decoder.h"
#include "storage/hourly_dates.h"

namespace kelvo {
namespace {

// The cell's bytes 28 to 31 are the fourth volume whatever the variant.
constexpr int kVolume4Offset = 28;

// The first kBlockSize bytes of the cell are the header block.
MeterHeader cellHeader(const CellImage& cell, const MeterHeader& current) {
    Block block{};
    std::copy_n(cell.begin(), kBlockSize, block.begin());
    MeterHeader header = current;
    decodeHeaderBlock(block, header);
    // The caller's heat2 is put back after decoding, so the block's decoding cannot change it.
    header.heat2 = current.heat2;
    header.volume4 = float(meterFloat4(block.data() + kVolume4Offset));
    return header;
}

} // namespace

bool cellHoldsData(const CellImage& cell) {
    return cell.size() == std::size_t(kCellSize) && cardCellKind(cell.data()) == CardCellKind::Data;
}

CardCellContents decodeCardCell(const CellImage& cell, const MeterHeader& current) {
    CardCellContents contents;
    contents.header = current;
    // A cell of the wrong size gives the caller's header and no records.
    if (cell.size() != std::size_t(kCellSize))
        return contents;
    contents.header = cellHeader(cell, current);
    // Only whole slots are read: a slot that would run past kCellSize is left out.
    for (int slot = kFirstRecordAddress; slot + kRecordSize <= kCellSize; slot += kRecordSize) {
        const std::uint8_t* raw = cell.data() + slot;
        if (!isRecordDay(raw[0]))
            continue;
        auto record = std::make_unique<ArchiveRecord>();
        decodeRecord(raw, contents.header.variant, *record);
        contents.records.push_back(std::move(record));
    }
    contents.hourlyDates = distinctRecordDates(contents.records);
    return contents;
}

} // namespace kelvo
