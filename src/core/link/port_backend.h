#pragma once

#include <cstdint>

#include <QString>

#include "common/status.h"

namespace kelvo {

class CancelFlag;

// How an attempt to open a port ended.
struct PortOpenResult {
    enum class Status {
        Opened,
        Missing,         // there is no such device, or no hardware behind its node
        AccessDenied,    // the user may not open it
        Busy,            // another program holds it
        RefusesSettings, // it opened but does not take 2400 baud, 8N1 (or is no serial port)
    };
    Status status = Status::Busy;
    QString portName; // as the user named it
    QString device;   // the device the port name stood for
    bool opened() const { return status == Status::Opened; }
};

// One way to reach a meter byte by byte: a serial device, or a simulated meter.
// Every blocking call observes the cancel flag and returns at once when it is set.
class PortBackend {
public:
    virtual ~PortBackend() = default;
    // Opens the port at 2400 baud, 8 data bits, no parity, one stop bit, RTS and DTR raised.
    virtual PortOpenResult open(const QString& portName) = 0;
    // Drops RTS and DTR and closes; harmless when nothing is open.
    virtual void close() = 0;
    // False when the device has gone away.
    virtual bool write(std::uint8_t byte) = 0;
    // The next byte; NoAnswer when none came within `timeoutMs`, Cancelled when the request
    // was cancelled, PortLost at once when the device has gone away (an error of the port, a
    // hang-up). The backend leaves the cause empty: it does not know the user's name of the port.
    virtual Result<std::uint8_t> read(int timeoutMs, const CancelFlag& cancel) = 0;
    // Drops every byte received and not yet read.
    virtual void discardInput() = 0;
    // Waits `ms` milliseconds without using a processor; false when cancelled.
    virtual bool wait(int ms, const CancelFlag& cancel) = 0;
};

} // namespace kelvo
