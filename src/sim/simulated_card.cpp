#include "simulated_card.h"

#include "card/card_bus.h"

namespace kelvo {
namespace {

constexpr std::uint8_t kDataLine = 0x01;
constexpr std::uint8_t kClockLine = 0x02;
constexpr std::uint8_t kStatusDataLine = 0x40;

} // namespace

SimulatedCard::SimulatedCard(const QString& folder) : images_(folder) {}

SimulatedCard::~SimulatedCard() = default;

bool SimulatedCard::registerPorts() {
    failure_ = {};
    chips_.clear();
    operations_ = 0;
    lines_ = 0x0F;
    const Status loaded = images_.activate();
    if (!loaded.ok()) {
        failure_ = loaded;
        return false;
    }
    for (int chip = kFirstChip; chip <= kLastChip; ++chip) {
        const CellImage* image = images_.chipImage(chip);
        if (!image)
            continue;
        chips_.push_back(std::make_unique<EepromChip>(
            chipAddress(chip), *image, [this, chip](const auto& written) {
                const Status stored = images_.storeBytes(chip, written);
                if (!stored.ok())
                    failure_ = stored;
                return stored.ok();
            }));
    }
    registered_ = true;
    return true;
}

void SimulatedCard::unregisterPorts() {
    chips_.clear();
    images_.release();
    registered_ = false;
}

std::uint8_t SimulatedCard::readByte(PortRegister port) {
    ++operations_;
    if (port != PortRegister::Status)
        return lines_;
    bool high = lines_ & kDataLine;
    for (const auto& chip : chips_)
        high = high && chip->dataReleased();
    return high ? kStatusDataLine : 0;
}

void SimulatedCard::writeByte(PortRegister port, std::uint8_t value) {
    ++operations_;
    if (port != PortRegister::Data || !registered_)
        return;
    lines_ = value;
    for (const auto& chip : chips_)
        chip->setLines(value & kClockLine, value & kDataLine);
}

} // namespace kelvo
