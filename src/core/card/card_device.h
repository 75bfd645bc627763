#pragma once

#include <array>
#include <vector>

#include "card_chips.h"
#include "common/status.h"

namespace kelvo {

// The header bytes the scan reads of each cell (bytes 0 to 62).
constexpr int kScanBytes = 63;
using CellHeader = std::array<std::uint8_t, kScanBytes>;

// A card in its reader, as the card's operations need it: the bus on a parallel port, or a
// folder of card images. Used by one thread at a time.
class CardDevice {
public:
    virtual ~CardDevice() = default;

    // Takes the reader for this program until release(); CardUnavailable with the cause when
    // it cannot be used.
    virtual Status activate() = 0;
    virtual void release() = 0;
    // The header bytes of every chip, kFirstChip first; a missing chip reads as all ones.
    virtual std::vector<CellHeader> readHeaders() = 0;
    // The whole cell of `chip` into `cell`; Cancelled when `progress` stopped it, CardFailed
    // with the cause when a transfer failed.
    virtual Status readCell(int chip, CellImage& cell, const CellProgress& progress) = 0;
    // Marks the cell of `chip` cleared; a missing chip takes nothing.
    virtual Status clearCell(int chip) = 0;
};

} // namespace kelvo
