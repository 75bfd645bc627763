#pragma once

#include <cstdint>

#include <QString>

#include "common/status.h"
#include "line_settings.h"
#include "link_limits.h"
#include "port_spec.h"

namespace kelvo {

class CancelFlag;

// How an attempt to open a port ended.
struct PortOpenResult {
    enum class Status {
        Opened,
        Missing,         // there is no such device, or no hardware behind its node
        AccessDenied,    // the user may not open it
        Busy,            // another program holds it
        RefusesSettings, // it opened but does not take the line's settings (or is no serial port)
        Unreachable,     // a converter on the network could not be reached or set up
    };
    Status status = Status::Busy;
    QString portName; // as the user named it
    QString device;   // the device the port name stood for
    // Why a network port is Unreachable, in the user's words ("соединение отвергнуто").
    QString networkCause;
    // How long one byte may take: a network adds its round trip to every echo.
    int byteTimeoutMs = kLocalByteTimeoutMs;
    bool opened() const { return status == Status::Opened; }
};

// One way to reach a meter byte by byte: a serial device, a converter on the network, or a
// simulated meter.
// Every blocking call observes the cancel flag and returns at once when it is set.
class PortBackend {
public:
    virtual ~PortBackend() = default;
    // Opens the port with the line set up as `line` says, RTS and DTR raised.
    // Connecting to a converter may take a while: a cancel ends it at once, not opened.
    virtual PortOpenResult open(const PortSpec& port, const LineSettings& line,
                                const CancelFlag& cancel) = 0;
    // Drops RTS and DTR and closes; harmless when nothing is open.
    virtual void close() = 0;
    // Raises or drops RTS and DTR on the open port, as opening and closing it does; a port
    // whose lines the program does not drive (a converter in raw mode) leaves them as they are.
    virtual void setLines(bool raised) = 0;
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
