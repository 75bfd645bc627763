#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace kelvo {

// A serial EEPROM of 32768 bytes on a two-wire bus, seen at the level of its lines: start and
// stop conditions, its device address, a 16-bit memory address, sequential reads with
// acknowledge and byte writes. Like the real chip it commits what it was written at the stop
// condition.
class EepromChip {
public:
    // Stores received bytes for good; false when they could not be stored.
    using Commit = std::function<bool(const std::vector<std::pair<int, std::uint8_t>>& bytes)>;

    EepromChip(std::uint8_t deviceAddress, std::vector<std::uint8_t> memory, Commit commit);

    // The levels the master drives now (true: high).
    void setLines(bool clock, bool data);
    // What the chip does to the data line: false pulls it low.
    bool dataReleased() const { return released_; }
    const std::vector<std::uint8_t>& memory() const { return memory_; }

private:
    enum class State { Idle, Receiving, AcknowledgeOut, Sending, AcknowledgeIn };
    enum class Field { DeviceAddress, AddressHigh, AddressLow, Data };

    void startCondition();
    void stopCondition();
    void clockRose(bool data);
    void clockFell();
    void byteReceived();
    void loadByte();

    std::uint8_t deviceAddress_;
    std::vector<std::uint8_t> memory_;
    Commit commit_;
    bool clock_ = true;
    bool data_ = true;
    bool released_ = true;
    State state_ = State::Idle;
    Field field_ = Field::DeviceAddress;
    bool reading_ = false;
    bool masterAcknowledged_ = false;
    int bits_ = 0;
    std::uint8_t shift_ = 0;
    int address_ = 0;
    std::vector<std::pair<int, std::uint8_t>> pending_;
};

} // namespace kelvo
