#include "simulated_meter.h"

#include "protocol/block_transfer.h"
#include "protocol/confirmed_send.h"

namespace kelvo {

SimulatedMeter::SimulatedMeter(MeterImages images, FaultPlan faults)
    : images_(std::move(images)), faults_(faults) {}

bool SimulatedMeter::isSilent() const {
    return faults_.silent ||
           (faults_.silentAfterBlocks >= 0 && blocksSent_ >= faults_.silentAfterBlocks);
}

void SimulatedMeter::receive(std::uint8_t byte, std::vector<std::uint8_t>& out) {
    if (isSilent())
        return;
    switch (stage_) {
    case Stage::FlagsSelect:
        stage_ = byte == 't' ? Stage::FlagsArgument : Stage::Command;
        if (byte == 't')
            return;
        break;
    case Stage::FlagsArgument:
        stage_ = Stage::Command;
        out.push_back(faults_.sensorFlags);
        return;
    default:
        break;
    }
    if (awaitingAnswer_) {
        awaitingAnswer_ = false;
        if (byte == kAcknowledge) {
            accept(pending_, out);
            return;
        }
        if (byte == kRepeat)
            return;
        // Neither answer: the program has moved on, so this is the next command byte.
    }
    echo(byte, out);
}

void SimulatedMeter::echo(std::uint8_t byte, std::vector<std::uint8_t>& out) {
    ++echoes_;
    const bool garbled =
        faults_.garbledAfterBlocks >= 0 && blocksSent_ >= faults_.garbledAfterBlocks;
    const bool wrong = garbled || (faults_.badEchoEvery > 0 && echoes_ % faults_.badEchoEvery == 0);
    out.push_back(wrong ? std::uint8_t(byte ^ 0x5A) : byte);
    pending_ = byte;
    awaitingAnswer_ = true;
}

void SimulatedMeter::accept(std::uint8_t byte, std::vector<std::uint8_t>& out) {
    switch (stage_) {
    case Stage::Command:
        if (byte == kOpeningByte) {
            stage_ = Stage::Selector;
        } else if (byte == '!') {
            out.push_back('!');
            stage_ = Stage::FlagsSelect;
        } else if (byte == 'X') {
            out.push_back(faults_.foreignIdentity ? std::uint8_t('Y') : std::uint8_t('X'));
        }
        break;
    case Stage::Selector:
        selector_ = byte;
        stage_ = Stage::AddressHigh;
        break;
    case Stage::AddressHigh:
        address_ = std::uint16_t(byte << 8);
        stage_ = Stage::AddressLow;
        break;
    case Stage::AddressLow:
        address_ = std::uint16_t(address_ | byte);
        stage_ = Stage::Command;
        sendBlock(out);
        break;
    default:
        stage_ = Stage::Command;
        break;
    }
}

void SimulatedMeter::sendBlock(std::vector<std::uint8_t>& out) {
    const std::vector<std::uint8_t>* memory = selector_ == kDailyMemory    ? &images_.daily
                                              : selector_ == kHourlyMemory ? &images_.hourly
                                                                           : nullptr;
    Block block;
    for (int i = 0; i < kBlockSize; ++i)
        block[i] = memory ? (*memory)[(address_ + i) % kMemorySize] : 0xFF;
    std::uint16_t checksum = blockChecksum(block);
    const std::uint32_t key = std::uint32_t(selector_) << 16 | address_;
    if (faults_.corruptAlways || (faults_.corruptOnce && corruptedOnce_.insert(key).second))
        checksum = std::uint16_t(checksum ^ 0x0101);
    out.insert(out.end(), block.begin(), block.end());
    out.push_back(std::uint8_t(checksum >> 8));
    out.push_back(std::uint8_t(checksum & 0xFF));
    ++blocksSent_;
    requests_.push_back({selector_, address_});
}

} // namespace kelvo
