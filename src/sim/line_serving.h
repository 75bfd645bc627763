// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "simulated_meter.h"

namespace kelvo {

// About 2400 baud with a start and a stop bit.
constexpr double kLineByteMs = 4.2;
constexpr int kLineBaudRate = 2400;

// The pace of a simulated line: the serial rate, and a delay of every byte in each direction
// (a GSM or radio link in between).
struct LinePace {
    bool lineRate = false;
    int latencyMs = 0;
};

// What passes between a connection and the meter's line besides the line's own bytes: nothing
// for a pseudo-terminal or a raw TCP connection, Telnet for RFC 2217.
class LineProtocol {
public:
    virtual ~LineProtocol() = default;
    // Takes a byte that came in: appends the line's data in it to `data` and any answer of the
    // converter's own to `reply`.
    virtual void incoming(std::uint8_t byte, std::vector<std::uint8_t>& data,
                          std::vector<std::uint8_t>& reply) = 0;
    // Appends what the connection carries for a byte the meter sends.
    virtual void outgoing(std::uint8_t byte, std::vector<std::uint8_t>& wire) = 0;
    // The line's rate, as the client set it.
    virtual int baudRate() const = 0;
};

enum class LineEnd {
    Stopped, // asked to stop
    HungUp,  // the fault plan pulled the cable
    Closed,  // the far end went away (a network client that closed)
};

// Answers the bytes that come in on `fd` (a pseudo-terminal's master, a connected socket) as the
// meter does, at the line's pace, until one of the ends above. Blocks the calling thread; the
// descriptor stays open. Without a protocol every byte is the line's.
LineEnd serveLine(int fd, SimulatedMeter& meter, const LinePace& pace,
                  const std::atomic<bool>& stopping, LineProtocol* protocol = nullptr);

} // namespace kelvo
