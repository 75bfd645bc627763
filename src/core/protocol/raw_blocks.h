// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "block_transfer.h"

namespace kelvo {

// One block as the meter sent it with a good checksum, or a card cell's bytes (selector 0).
struct RawBlock {
    std::uint8_t selector = 0;
    std::uint16_t address = 0;
    Block bytes{};
};

constexpr std::uint16_t kNoHighAddress = 0xFFFF;

// Every block of one read, in the order received, so that it can be decoded again later.
struct RawBlockSet {
    int kind = 0;
    // The last record address a kind 1 or 2 read takes; kNoHighAddress for the other kinds.
    std::uint16_t highAddress = kNoHighAddress;
    std::vector<RawBlock> blocks;
};

} // namespace kelvo
