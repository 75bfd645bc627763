#pragma once

#include <array>
#include <cstdint>

#include "common/status.h"

namespace kelvo {

class MeterLink;

constexpr int kBlockSize = 64;
// Block 0 of either memory holds no records; the first record follows it.
constexpr int kFirstRecordAddress = kBlockSize;
using Block = std::array<std::uint8_t, kBlockSize>;

constexpr std::uint8_t kOpeningByte = 0x1E;
constexpr std::uint8_t kDailyMemory = 0xA2;
constexpr std::uint8_t kHourlyMemory = 0xA0;
constexpr int kRecordBlocks = 511; // blocks 1..511 of either memory hold records
// A block whose checksum keeps failing while the meter still answers is asked for this often.
constexpr int kMaxBlockRequests = 10;

// Weighted sum of the 64 data bytes: byte i counts as ((64 - i) mod 256) XOR byte.
std::uint16_t blockChecksum(const Block& data);

// Requests the block at `address` of `memory` until its checksum is right. The port is open.
// `buffer` holds what the last try received (zeros where nothing came). A cancel or the loss of
// the port ends the request at once; a block cut short is never Ok.
Status readBlock(MeterLink& link, std::uint8_t memory, std::uint16_t address, Block& buffer);

} // namespace kelvo
