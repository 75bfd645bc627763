#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include <QString>

#include "block_transfer.h"
#include "meter_header.h"
#include "raw_blocks.h"

namespace kelvo {

class MeterLink;

constexpr std::uint8_t kSensorFlagsCommand = '!';
constexpr std::uint8_t kSensorFlagsSelect = 't';
constexpr std::uint8_t kSensorFlagsArgument = 0x01;

// Block 0 of the daily memory (bytes 0..63) and of the hourly memory (64..127), as received.
using DumpBytes = std::array<std::uint8_t, 2 * kBlockSize>;

// What one conversation about the header brought back.
struct HeaderBlocks {
    Status status = StatusCode::NoAnswer; // of the hourly block: the header itself
    Block headerBlock{};
    DumpBytes dumpBytes{};
    bool sensorFlagsRead = false;
    std::uint8_t sensorFlags = 0;
    // Block 0 of each memory that came with a good checksum, in the order read.
    std::vector<RawBlock> goodBlocks;
};

// What a header read has of block 0 of both memories so far, told as each block arrives (on
// the request's thread).
using DumpSink = std::function<void(const DumpBytes& dump)>;

// Reads block 0 of both memories and the sensor flags through the port the caller holds open,
// which stays open for what the request reads next.
HeaderBlocks readHeaderBlocks(MeterLink& link, const DumpSink& onBlock = {});

// Fills the header fields of `header` from the hourly memory's block 0; fields the block does
// not carry keep their values.
void decodeHeaderBlock(const Block& block, MeterHeader& header);

// The daily memory's block 0 holds the address the daily archive counts back from.
constexpr std::uint16_t archivePointer(const Block& dailyBlock0) {
    return std::uint16_t(dailyBlock0[2] << 8 | dailyBlock0[3]);
}

} // namespace kelvo

namespace kelvo {

// Puts what a header conversation brought into `record`: the header fields and, when the meter
// answered them, the sensor flags. Nothing when the header block was not read.
void applyHeaderBlocks(const HeaderBlocks& blocks, MeterHeader& record);

} // namespace kelvo
