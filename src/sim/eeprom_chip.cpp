/*
 * Simulates a two-wire EEPROM bit by bit. setLines takes each pair of line levels from the master,
 * spots start and stop conditions, and drives a state machine on the clock edges. Received bits
 * collect in shift_ until byteReceived steps through the device address, the two address bytes and
 * the data, queueing data bytes in pending_. Reads stream bytes from memory_ for as long as the
 * master acknowledges. At a stop, the pending bytes go to the commit callback and reach memory_
 * only if it returns true; a new start discards them.
 */
#include "eeprom_chip.h"

namespace kelvo {
namespace {

// A 15-bit mask, so addresses wrap within the 32768 bytes: 0x7FFF plus 1 becomes 0.
constexpr int kAddressMask = 0x7FFF;
// Written bytes roll over within a page of this size, as in the real chip.
constexpr int kPageSize = 64;

} // namespace

EepromChip::EepromChip(std::uint8_t deviceAddress, std::vector<std::uint8_t> memory, Commit commit)
    : deviceAddress_(deviceAddress), memory_(std::move(memory)), commit_(std::move(commit)) {
    // A shorter image is padded with erased 0xFF bytes, and a longer one is cut to 32768 bytes.
    memory_.resize(kAddressMask + 1, 0xFF);
}

void EepromChip::setLines(bool clock, bool data) {
    // A data change while the clock stays high is a start (falling) or a stop (rising).
    if (clock_ && clock && data != data_) {
        data_ = data;
        if (data)
            stopCondition();
        else
            startCondition();
        return;
    }
    // Edges are found by comparing with the previous clock level; both lines start high, so the
    // first low clock counts as a fall.
    const bool rose = !clock_ && clock;
    const bool fell = clock_ && !clock;
    clock_ = clock;
    data_ = data;
    if (rose)
        clockRose(data);
    else if (fell)
        clockFell();
}

void EepromChip::startCondition() {
    // Bytes written without a stop are never committed.
    pending_.clear();
    released_ = true;
    state_ = State::Receiving;
    field_ = Field::DeviceAddress;
    bits_ = 0;
    shift_ = 0;
}

void EepromChip::stopCondition() {
    released_ = true;
    state_ = State::Idle;
    if (pending_.empty())
        return;
    if (commit_(pending_))
        for (const auto& [address, value] : pending_)
            memory_[address] = value;
    pending_.clear();
}

void EepromChip::clockRose(bool data) {
    if (state_ == State::Receiving) {
        shift_ = std::uint8_t(shift_ << 1 | (data ? 1 : 0));
        ++bits_;
    } else if (state_ == State::AcknowledgeIn) {
        masterAcknowledged_ = !data;
    }
}

void EepromChip::clockFell() {
    switch (state_) {
    case State::Idle:
        return;
    case State::Receiving:
        if (bits_ == 8)
            byteReceived();
        return;
    case State::AcknowledgeOut:
        released_ = true;
        bits_ = 0;
        shift_ = 0;
        if (reading_) {
            state_ = State::Sending;
            loadByte();
        } else {
            state_ = State::Receiving;
        }
        return;
    case State::Sending:
        ++bits_;
        if (bits_ < 8) {
            // Bit bits_ of the byte goes on the line after the fall, most significant bit first,
            // so the master samples it on the next rise. After bit 7 the line is released for the
            // master's acknowledge.
            released_ = (shift_ << bits_) & 0x80;
        } else {
            released_ = true;
            state_ = State::AcknowledgeIn;
        }
        return;
    case State::AcknowledgeIn:
        if (masterAcknowledged_) {
            // An acknowledged read moves on to the next byte across the whole memory, not within a
            // page; a missing acknowledge ends the read.
            address_ = (address_ + 1) & kAddressMask;
            state_ = State::Sending;
            loadByte();
        } else {
            state_ = State::Idle;
        }
        return;
    }
}

void EepromChip::byteReceived() {
    const std::uint8_t byte = shift_;
    switch (field_) {
    case Field::DeviceAddress:
        if ((byte & 0xFE) != deviceAddress_) {
            // Another chip's transaction: wait for the next start.
            state_ = State::Idle;
            return;
        }
        // A set low bit means the master reads, starting from the address it set before.
        reading_ = byte & 1;
        field_ = Field::AddressHigh;
        break;
    case Field::AddressHigh:
        // Only 7 bits of the high byte are kept: 0x81 followed by 0x23 gives the address 0x0123.
        address_ = (byte << 8) & kAddressMask;
        field_ = Field::AddressLow;
        break;
    case Field::AddressLow:
        address_ |= byte;
        field_ = Field::Data;
        break;
    case Field::Data:
        pending_.push_back({address_, byte});
        // Only the low 6 bits advance: after a write at 0x013F the next byte goes to 0x0100, not
        // 0x0140.
        address_ = (address_ & ~(kPageSize - 1)) | ((address_ + 1) & (kPageSize - 1));
        break;
    }
    released_ = false; // acknowledge
    state_ = State::AcknowledgeOut;
}

void EepromChip::loadByte() {
    shift_ = memory_[address_];
    bits_ = 0;
    released_ = shift_ & 0x80;
}

} // namespace kelvo
