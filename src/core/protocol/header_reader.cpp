/*
 * Reads and decodes the meter's header. readHeaderBlocks fetches block 0 of the daily memory, then
 * of the hourly memory, then the sensor flags, and reports the dump after each block.
 * decodeHeaderBlock turns the hourly block into MeterHeader fields. applyHeaderBlocks joins the
 * two and does nothing unless the hourly block was read well.
 */
#include "header_reader.h"

#include <algorithm>

#include "common/float_fields.h"
#include "link/meter_link.h"
#include "meter_float.h"
#include "protocol/confirmed_send.h"
#include "record_decoder.h"

namespace kelvo {
namespace {

// Offsets of the header block's values in the meter's 4-byte float form.
constexpr FloatField<MeterHeader> kHeaderFloats[] = {
    {2, &MeterHeader::heat1},         {6, &MeterHeader::temp1},
    {10, &MeterHeader::temp2},        {16, &MeterHeader::volume1},
    {20, &MeterHeader::volume2},      {24, &MeterHeader::volume3},
    {32, &MeterHeader::mass1},        {36, &MeterHeader::mass2},
    {40, &MeterHeader::pulseWeight1}, {44, &MeterHeader::pulseWeight2},
    {48, &MeterHeader::pulseWeight3},
};
constexpr int kSharedTotalOffset = 28;
// What the shared total is on each variant: R2K has a hot-water circuit instead of volume 4.
constexpr float MeterHeader::*kSharedTotal[] = {&MeterHeader::volume4, &MeterHeader::heat2,
                                                &MeterHeader::volume4};
constexpr int kAmbientByte = 14;
constexpr int kBatteryByte = 15;
constexpr int kHoursLow = 52;
constexpr int kNumberHigh = 60;
constexpr int kVariantByte = 62;

// The flags exchange: '!' must come back as its echo, then 't' and 0x01 are sent and one flags
// byte is read. A wrong or missing echo leaves the flags unread.
void readSensorFlags(MeterLink& link, HeaderBlocks& blocks) {
    sendConfirmed(link, kSensorFlagsCommand);
    const Result<std::uint8_t> echo = link.readByte();
    if (!echo.ok() || echo.value != kSensorFlagsCommand)
        return;
    link.writeByte(kSensorFlagsSelect);
    link.writeByte(kSensorFlagsArgument);
    const Result<std::uint8_t> flags = link.readByte();
    // A byte that never came is no answer: the flags stay as they were.
    if (flags.ok()) {
        blocks.sensorFlags = flags.value;
        blocks.sensorFlagsRead = true;
    }
}

} // namespace

HeaderBlocks readHeaderBlocks(MeterLink& link, const DumpSink& onBlock) {
    const auto told = [&](const HeaderBlocks& blocks) {
        if (onBlock)
            onBlock(blocks.dumpBytes);
    };
    HeaderBlocks blocks;
    Block block{};
    // The daily block only feeds the dump; the request reads it again for its pointer.
    if (readBlock(link, kDailyMemory, 0, block).ok())
        blocks.goodBlocks.push_back({kDailyMemory, 0, block});
    // The copy happens whether or not the read succeeded, so the dump holds whatever `block` then
    // contains.
    std::copy(block.begin(), block.end(), blocks.dumpBytes.begin());
    told(blocks);
    // Only an interruption of the link stops the hourly read; a bad daily block does not.
    blocks.status = link.interruption();
    if (blocks.status.ok()) {
        blocks.status = readBlock(link, kHourlyMemory, 0, block);
        if (blocks.status.ok())
            blocks.goodBlocks.push_back({kHourlyMemory, 0, block});
        std::copy(block.begin(), block.end(), blocks.dumpBytes.begin() + kBlockSize);
        told(blocks);
        // Kept even after a failed read; applyHeaderBlocks uses it only when the status is Ok.
        blocks.headerBlock = block;
        if (link.interruption().ok())
            readSensorFlags(link, blocks);
    }
    return blocks;
}

void decodeHeaderBlock(const Block& block, MeterHeader& header) {
    const Variant variant = variantFromHeader(block[kVariantByte]);
    header.variant = variant;
    readFloatFields(kHeaderFloats, header,
                    [&](qsizetype at) { return float(meterFloat4(block.data() + at)); });
    header.*forVariant(kSharedTotal, variant) =
        float(meterFloat4(block.data() + kSharedTotalOffset));
    header.ambientTemp = float(int(block[kAmbientByte]) - kAmbientOffset);
    header.batteryVolts = float(block[kBatteryByte] * kBatteryVoltsPerUnit);
    // Hours are low byte first (byte 52), the serial number high byte first (byte 60). For
    // example, bytes 0x12, 0x34 at 60 give 0x1234 = 4660.
    header.operatingHours = block[kHoursLow] | block[kHoursLow + 1] << 8;
    header.meterNumber = block[kNumberHigh] << 8 | block[kNumberHigh + 1];
    // The block carries no fourth pulse weight, so it takes the third's value.
    header.pulseWeight4 = header.pulseWeight3;
}

} // namespace kelvo

namespace kelvo {

void applyHeaderBlocks(const HeaderBlocks& blocks, MeterHeader& record) {
    if (!blocks.status.ok())
        return;
    decodeHeaderBlock(blocks.headerBlock, record);
    if (blocks.sensorFlagsRead)
        record.sensorFlags = blocks.sensorFlags;
}

} // namespace kelvo
