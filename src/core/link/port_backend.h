#pragma once

#include <cstdint>

#include <QString>

#include "common/status.h"
#include "line_settings.h"
#include "link_limits.h"
#include "port_spec.h"

namespace kelvo {

class CancelFlag;

// More than this dropped in one go is no leftover of an exchange but a line that floods.
constexpr qint64 kMaxDiscardBytes = 64 * 1024;

// How an attempt to open a port ended.
struct PortOpenResult {
    // Ok, or PortUnavailable with its problem, the port as the user named it and the device or
    // address it stood for.
    Status status{StatusCode::PortUnavailable, Problem::PortBusy, QString()};
    // How long one byte may take: a network adds its round trip to every echo.
    int byteTimeoutMs = kLocalByteTimeoutMs;
    bool opened() const { return status.ok(); }
};

// The status of a port that would not open for `problem`.
inline Status portUnavailable(const PortSpec& port, Problem problem) {
    return {StatusCode::PortUnavailable, problem, port.name, port.device};
}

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
    // hang-up). The backend names no port: MeterLink adds the user's name of it.
    virtual Result<std::uint8_t> read(int timeoutMs, const CancelFlag& cancel) = 0;
    // Drops every byte received and not yet read. False when the line kept sending for
    // `limitMs` or kMaxDiscardBytes: a line that never falls quiet would hold the request
    // forever. A cancel ends it at once (true: the flag tells the rest).
    virtual bool discardInput(int limitMs, const CancelFlag& cancel) = 0;
    // Waits `ms` milliseconds without using a processor; false when cancelled.
    virtual bool wait(int ms, const CancelFlag& cancel) = 0;
};

} // namespace kelvo
