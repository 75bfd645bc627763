#pragma once

#include <memory>

#include "card/card_readers.h"
#include "card/port_driver.h"

namespace kelvo {

// The driver of a reader: a simulated card for a folder, ppdev for a device.
std::unique_ptr<PortDriver> makeCardDriver(const CardReader& reader);

} // namespace kelvo
