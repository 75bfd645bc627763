#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "card/card_image_folder.h"
#include "card/port_driver.h"
#include "eeprom_chip.h"

namespace kelvo {

// A memory card in its reader, at the level of the port's line levels: EEPROM chips on the
// two-wire bus over the images of a card folder. A chip whose image is missing never pulls the
// data line low, so its bytes read 0xFF. What the bus writes goes into the image's file,
// checked up to the disk. The chips are loaded when the ports are registered.
class SimulatedCard : public PortDriver {
public:
    explicit SimulatedCard(const QString& folder);
    ~SimulatedCard() override;

    bool registerPorts() override;
    void unregisterPorts() override;
    std::uint8_t readByte(PortRegister port) override;
    void writeByte(PortRegister port, std::uint8_t value) override;
    // The simulated lines need no time to settle.
    void pause(BusPause) override {}
    Status failure() const override { return failure_; }

    // Port reads and writes since the ports were registered.
    long long operations() const { return operations_; }

private:
    CardImageFolder images_;
    std::vector<std::unique_ptr<EepromChip>> chips_;
    std::uint8_t lines_ = 0x0F;
    bool registered_ = false;
    long long operations_ = 0;
    Status failure_;
};

} // namespace kelvo
