#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "fault_plan.h"
#include "meter_images.h"

namespace kelvo {

// A meter as the line sees it: every command byte is echoed and takes effect on 'R'
// (on 'P' the meter waits for the byte again); a block request answers 64 bytes of memory
// and their checksum; '!' leads to the sensor flags; 'X' is answered with 'X'.
class SimulatedMeter {
public:
    SimulatedMeter(MeterImages images, FaultPlan faults);

    // Takes one byte from the line and appends the meter's answer to `out`.
    void receive(std::uint8_t byte, std::vector<std::uint8_t>& out);

    int blocksSent() const { return blocksSent_; }
    // Every block request answered, as (memory selector, address).
    struct BlockRequest {
        std::uint8_t memory;
        std::uint16_t address;
        bool operator==(const BlockRequest&) const = default;
    };
    const std::vector<BlockRequest>& requests() const { return requests_; }
    const MeterImages& images() const { return images_; }
    // The line is gone: the fault plan's hang-up has come.
    bool hungUp() const {
        return faults_.hangUpAfterBlocks >= 0 && blocksSent_ >= faults_.hangUpAfterBlocks;
    }
    // What the line sends from now on without end; None while it answers.
    FaultPlan::Flood flood() const {
        return blocksSent_ >= faults_.floodAfterBlocks ? faults_.flood : FaultPlan::Flood::None;
    }

private:
    enum class Stage { Command, Selector, AddressHigh, AddressLow, FlagsSelect, FlagsArgument };

    bool isSilent() const;
    void echo(std::uint8_t byte, std::vector<std::uint8_t>& out);
    void accept(std::uint8_t byte, std::vector<std::uint8_t>& out);
    void sendBlock(std::vector<std::uint8_t>& out);

    MeterImages images_;
    FaultPlan faults_;
    Stage stage_ = Stage::Command;
    bool awaitingAnswer_ = false;
    std::uint8_t pending_ = 0;
    std::uint8_t selector_ = 0;
    std::uint16_t address_ = 0;
    long echoes_ = 0;
    int blocksSent_ = 0;
    std::set<std::uint32_t> corruptedOnce_;
    std::vector<BlockRequest> requests_;
};

} // namespace kelvo
