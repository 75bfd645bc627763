// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "card_chips.h"
#include "protocol/archive_take.h"
#include "protocol/raw_blocks.h"

namespace kelvo {

// A card cell's bytes kept as blocks: selector 0, each at its address in the cell, under the
// kind the import took the cell as (kCardData, or kAllDaily one record a day).
constexpr std::uint8_t kCellSelector = 0;
RawBlockSet cellBlocks(const CellImage& cell, int kind);

// Blocks decoded again by the rules of the read that kept them: those of a card cell as the
// card import takes the cell, those of a meter read as the read takes its blocks.
DecodedBlocks decodeKeptBlocks(const RawBlockSet& set);

} // namespace kelvo
