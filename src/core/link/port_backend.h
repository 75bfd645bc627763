#pragma once

#include <cstdint>

#include <QString>

namespace kelvo {

class CancelFlag;

// How an attempt to open a port ended.
struct PortOpenResult {
    enum class Status { Opened, NotAccepted, AccessDenied };
    Status status = Status::NotAccepted;
    int baudRate = 2400; // the rate the port reports after a failed configuration
    QString device;      // the device the port name stood for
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
    virtual void write(std::uint8_t byte) = 0;
    // The next byte, or -1 when none came within `timeoutMs` or the request was cancelled.
    virtual int read(int timeoutMs, const CancelFlag& cancel) = 0;
    // Drops every byte received and not yet read.
    virtual void discardInput() = 0;
    // Waits `ms` milliseconds without using a processor; false when cancelled.
    virtual bool wait(int ms, const CancelFlag& cancel) = 0;
};

} // namespace kelvo
