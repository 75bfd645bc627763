#include "block_transfer.h"

#include "link/meter_link.h"
#include "protocol/confirmed_send.h"

namespace kelvo {

std::uint16_t blockChecksum(const Block& data) {
    std::uint16_t sum = 0;
    for (int i = 0; i < kBlockSize; ++i)
        sum += std::uint16_t(((kBlockSize - i) & 0xFF) ^ data[i]);
    return sum;
}

namespace {

enum class Try { Good, BadChecksum, NoOpening, Interrupted };

// A byte the meter did not answer is worth another try; a cancel or a lost port is not.
bool interrupted(const Status& status) {
    return !status.ok() && status != StatusCode::NoAnswer;
}

Try requestBlockOnce(MeterLink& link, std::uint8_t memory, std::uint16_t address, Block& buffer) {
    buffer.fill(0);
    // Whatever a former exchange left on the line would be taken for this block's bytes.
    link.discardInput();
    const Status opening = sendConfirmed(link, kOpeningByte);
    if (!opening.ok())
        return interrupted(opening) ? Try::Interrupted : Try::NoOpening;
    // A failed selector or address byte shows up as a wrong checksum.
    for (std::uint8_t byte : {memory, std::uint8_t(address >> 8), std::uint8_t(address & 0xFF)}) {
        if (interrupted(sendConfirmed(link, byte)))
            return Try::Interrupted;
    }
    for (int i = 0; i < kBlockSize; ++i) {
        const Result<std::uint8_t> byte = link.readByte();
        if (interrupted(byte.status))
            return Try::Interrupted;
        // A meter that stopped in mid-block sends nothing more of it: ask again at once.
        if (!byte.ok())
            return Try::BadChecksum;
        buffer[i] = byte.value;
    }
    const Result<std::uint8_t> high = link.readByte();
    const Result<std::uint8_t> low = link.readByte();
    if (interrupted(high.status) || interrupted(low.status))
        return Try::Interrupted;
    if (!high.ok() || !low.ok())
        return Try::BadChecksum;
    return (high.value << 8 | low.value) == blockChecksum(buffer) ? Try::Good : Try::BadChecksum;
}

} // namespace

Status readBlock(MeterLink& link, std::uint8_t memory, std::uint16_t address, Block& buffer) {
    for (int request = 0; request < kMaxBlockRequests; ++request) {
        switch (requestBlockOnce(link, memory, address, buffer)) {
        case Try::Good:
            return {};
        case Try::Interrupted:
            return link.interruption();
        case Try::NoOpening:
            return StatusCode::NoAnswer;
        case Try::BadChecksum:
            break;
        }
    }
    return StatusCode::NoAnswer;
}

} // namespace kelvo
