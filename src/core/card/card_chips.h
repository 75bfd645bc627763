#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kelvo {

// The card's chips are numbered 2 to 7; each holds one cell.
constexpr int kFirstChip = 2;
constexpr int kLastChip = 7;
constexpr int kChipCount = kLastChip - kFirstChip + 1;
constexpr int kCellSize = 32768;

// What a cleared cell holds in its byte 0.
constexpr std::uint8_t kClearedCellMarker = 0xAA;

// One cell as read from the card: the layout of a meter's hourly memory.
using CellImage = std::vector<std::uint8_t>;

// Told after each byte stored with its index; returning false stops the read there.
using CellProgress = std::function<bool(int index)>;

} // namespace kelvo
