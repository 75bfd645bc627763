#include "block_transfer.h"

#include "link/meter_link.h"

namespace kelvo {

std::uint16_t blockChecksum(const Block& data) {
    std::uint16_t sum = 0;
    for (int i = 0; i < kBlockSize; ++i)
        sum += std::uint16_t(((kBlockSize - i) & 0xFF) ^ data[i]);
    return sum;
}

namespace {

enum class Try { Good, BadChecksum, NoOpening, Interrupted };

Try requestBlockOnce(MeterLink& link, std::uint8_t memory, std::uint16_t address, Block& buffer) {
    buffer.fill(0);
    // Whatever a former exchange left on the line would be taken for this block's bytes.
    link.discardInput();
    if (!link.sendConfirmed(kOpeningByte))
        return link.interruption() != LinkStatus::Ok ? Try::Interrupted : Try::NoOpening;
    // A failed selector or address byte shows up as a wrong checksum.
    for (std::uint8_t byte : {memory, std::uint8_t(address >> 8), std::uint8_t(address & 0xFF)}) {
        link.sendConfirmed(byte);
        if (link.interruption() != LinkStatus::Ok)
            return Try::Interrupted;
    }
    for (int i = 0; i < kBlockSize; ++i) {
        const int byte = link.readByte();
        if (link.interruption() != LinkStatus::Ok)
            return Try::Interrupted;
        // A meter that stopped in mid-block sends nothing more of it: ask again at once.
        if (byte == kNoByte)
            return Try::BadChecksum;
        buffer[i] = std::uint8_t(byte);
    }
    const int high = link.readByte();
    const int low = link.readByte();
    if (link.interruption() != LinkStatus::Ok)
        return Try::Interrupted;
    if (high == kNoByte || low == kNoByte)
        return Try::BadChecksum;
    return (high << 8 | low) == blockChecksum(buffer) ? Try::Good : Try::BadChecksum;
}

} // namespace

LinkStatus readBlock(MeterLink& link, std::uint8_t memory, std::uint16_t address, Block& buffer) {
    for (int request = 0; request < kMaxBlockRequests; ++request) {
        switch (requestBlockOnce(link, memory, address, buffer)) {
        case Try::Good:
            return LinkStatus::Ok;
        case Try::Interrupted:
            return link.interruption();
        case Try::NoOpening:
            return LinkStatus::NoAnswer;
        case Try::BadChecksum:
            break;
        }
    }
    return LinkStatus::NoAnswer;
}

} // namespace kelvo
