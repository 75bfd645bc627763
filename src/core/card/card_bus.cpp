/*
 * Drives a two-wire serial bus bit by bit, writing line levels to the port's data register and
 * sampling the data line through the status register. The one-byte shift_ register is shared by
 * the bit and byte routines: bytes go out most significant bit first as shift_ moves left, and
 * come in by setting its low bit before each shift. A transaction is a start, the chip address and
 * two zero bytes that set the chip's internal address to 0, then either a repeated start and
 * reads, or one data byte, always ended by stop.
 */
#include "card_bus.h"

namespace kelvo {
namespace {

// The four line levels the reader is ever given (bits 2 and 3 stay high).
constexpr std::uint8_t kDataLowClockLow = 0x0C;
constexpr std::uint8_t kDataHighClockLow = 0x0D;
constexpr std::uint8_t kDataLowClockHigh = 0x0E;
constexpr std::uint8_t kDataHighClockHigh = 0x0F;
constexpr std::uint8_t kDataLineMask = 0x40;

} // namespace

void CardBus::write(std::uint8_t lines) {
    driver_.writeByte(PortRegister::Data, lines);
}

void CardBus::start() {
    // The data line falls while the clock is high.
    write(kDataHighClockHigh);
    write(kDataLowClockHigh);
    driver_.pause(BusPause::Condition);
    write(kDataLowClockLow);
    driver_.pause(BusPause::Condition);
}

void CardBus::stop() {
    // The data line rises while the clock is high.
    driver_.pause(BusPause::Condition);
    write(kDataLowClockLow);
    write(kDataLowClockHigh);
    write(kDataHighClockHigh);
    driver_.pause(BusPause::Condition);
    write(kDataHighClockLow);
    write(kDataHighClockLow);
    driver_.pause(BusPause::Condition);
}

// Only bit 7 of shift_ decides the level; the data line is held steady while the clock pulses high
// and back low.
void CardBus::sendBit() {
    if (shift_ & 0x80) {
        write(kDataHighClockLow);
        write(kDataHighClockHigh);
        write(kDataHighClockLow);
    } else {
        write(kDataLowClockLow);
        write(kDataLowClockHigh);
        write(kDataLowClockLow);
    }
}

// The data line is left high so the chip can pull it low, and it is sampled while the clock is
// high.
void CardBus::receiveBit() {
    write(kDataHighClockLow);
    write(kDataHighClockHigh);
    if (driver_.readByte(PortRegister::Status) & kDataLineMask)
        shift_ += 1;
    write(kDataHighClockLow);
}

void CardBus::sendByte(std::uint8_t value) {
    shift_ = value;
    for (int bit = 0; bit < 8; ++bit) {
        sendBit();
        shift_ = std::uint8_t(shift_ << 1);
    }
    // The acknowledge bit is clocked into a cleared register; nothing reads its value.
    shift_ = 0;
    receiveBit();
}

std::uint8_t CardBus::receiveByte() {
    shift_ = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Shifting before each bit leaves the last bit received in bit 0; after eight rounds the
        // first bit sits in bit 7.
        shift_ = std::uint8_t(shift_ << 1);
        receiveBit();
    }
    return shift_;
}

// A low bit asks the chip for another byte; noAcknowledge sends a high bit instead.
void CardBus::acknowledge() {
    shift_ = 0;
    sendBit();
}

void CardBus::noAcknowledge() {
    shift_ = 0x80;
    sendBit();
}

void CardBus::raiseLines(BusPause pause) {
    write(kDataHighClockHigh);
    driver_.pause(pause);
}

// Opens a write transaction and leaves it open: the caller either writes data or restarts to read.
void CardBus::addressFromZero(std::uint8_t address) {
    start();
    sendByte(address);
    sendByte(0);
    sendByte(0);
}

bool CardBus::readCell(int chip, int count, std::uint8_t* destination,
                       const CellProgress& progress) {
    const std::uint8_t address = chipAddress(chip);
    addressFromZero(address);
    start(); // repeated start: the chip turns to sending from the address just set
    // Example: chip 3 has write address 0xA6, so the read goes to 0xA7.
    sendByte(address + 1);
    bool completed = true;
    for (int index = 0; index < count; ++index) {
        destination[index] = receiveByte();
        // Each byte is acknowledged, including the one after which progress stops; the
        // noAcknowledge and stop after the loop run on both paths.
        acknowledge();
        if (progress && !progress(index)) {
            completed = false;
            break;
        }
    }
    noAcknowledge();
    stop();
    return completed;
}

void CardBus::markCellEmpty(int chip) {
    addressFromZero(chipAddress(chip));
    // One data byte at address 0 after the address phase; stop ends the write.
    sendByte(kClearedCellMarker);
    stop();
}

} // namespace kelvo
