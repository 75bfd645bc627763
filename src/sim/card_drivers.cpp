/*
 * Picks a reader's driver: a folder gets a simulated card, and anything else gets a ppdev driver.
 */
#include "card_drivers.h"

#include "card/ppdev_driver.h"
#include "simulated_card.h"

namespace kelvo {

std::unique_ptr<PortDriver> makeCardDriver(const CardReader& reader) {
    if (reader.isFolder)
        return std::make_unique<SimulatedCard>(reader.path);
    return std::make_unique<PpdevDriver>(reader.path);
}

} // namespace kelvo
