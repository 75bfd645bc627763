#pragma once

#include <cstdint>

#include "card_chips.h"
#include "port_driver.h"

namespace kelvo {

// Bus address of chip n for writing; +1 for reading.
constexpr std::uint8_t chipAddress(int chip) {
    return std::uint8_t(0xA0 + 2 * chip);
}

// The two-wire bus of the card, driven line by line through the port's data register: bit 0
// is the data line, bit 1 the clock; the data line reads back as bit 6 of the status register.
// The bus checks nothing: acknowledge bits are clocked but never examined.
class CardBus {
public:
    explicit CardBus(PortDriver& driver) : driver_(driver) {}

    void start();
    void stop();
    // The top bit of the shift register onto the data line.
    void sendBit();
    // Clocks one bit in: the shift register's lowest bit is set when the line is high.
    void receiveBit();
    // Most significant bit first, then a clock for the chip's acknowledge.
    void sendByte(std::uint8_t value);
    std::uint8_t receiveByte();
    void acknowledge();
    void noAcknowledge();

    // Both lines high, then the pause a scan or a transaction needs first.
    void raiseLines(BusPause pause);

    // Reads `count` bytes of `chip` from address 0 into `destination`. False when `progress`
    // stopped it; the transaction is still ended properly.
    bool readCell(int chip, int count, std::uint8_t* destination,
                  const CellProgress& progress = {});
    // Writes the cleared-cell marker into byte 0 of `chip`.
    void markCellEmpty(int chip);

private:
    void write(std::uint8_t lines);
    void addressFromZero(std::uint8_t address);

    PortDriver& driver_;
    std::uint8_t shift_ = 0;
};

} // namespace kelvo
