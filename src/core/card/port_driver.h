#pragma once

#include <cstdint>

#include <QString>

#include "common/status.h"

namespace kelvo {

// The card reader's registers, as offsets from the parallel port's base address: the bus
// routines write the data register and read the data line back from the status register.
enum class PortRegister : std::uint8_t { Data = 0, Status = 1 };

// The pauses the bus asks for: around the start and stop conditions, and with both lines
// raised before a scan or before a cell transaction.
enum class BusPause { Condition, BeforeScan, BeforeTransaction };

// Byte access to a parallel port, as the card reader needs it. The real port (ppdev) and the
// line-level simulation of a card both implement it, so the bus code runs unchanged on either.
class PortDriver {
public:
    virtual ~PortDriver() = default;

    // Takes the port for this program until unregisterPorts(); false with failure() set.
    virtual bool registerPorts() = 0;
    virtual void unregisterPorts() = 0;
    virtual std::uint8_t readByte(PortRegister port) = 0;
    virtual void writeByte(PortRegister port, std::uint8_t value) = 0;
    virtual void pause(BusPause pause) = 0;
    // Why the last registration (CardUnavailable) or transfer (CardFailed) failed; Ok when
    // nothing failed.
    virtual Status failure() const = 0;
};

} // namespace kelvo
