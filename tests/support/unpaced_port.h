// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "link/any_port_backend.h"
#include "link/cancel_flag.h"
#include "link/link_limits.h"
#include "link/meter_link.h"
#include "link/port_backend.h"

namespace kelvo::test {

// The program's own ports (a pseudo-terminal, a converter in either mode) with the protocol's
// pauses passing at once. The pauses give a real meter time between an echo and its answer; a
// simulated meter that is not held to the line's pace answers at once, so a read through a
// real port takes milliseconds instead of seconds while every byte still goes through the
// port's code.
class UnpacedPort : public PortBackend {
public:
    explicit UnpacedPort(std::unique_ptr<PortBackend> port) : port_(std::move(port)) {}

    PortOpenResult open(const PortSpec& port, const LineSettings& line,
                        const CancelFlag& cancel) override {
        return port_->open(port, line, cancel);
    }
    void close() override { port_->close(); }
    void setLines(bool raised) override { port_->setLines(raised); }
    bool write(std::uint8_t byte) override { return port_->write(byte); }
    Result<std::uint8_t> read(int timeoutMs, const CancelFlag& cancel) override {
        return port_->read(timeoutMs, cancel);
    }
    bool discardInput(int limitMs, const CancelFlag& cancel) override {
        return port_->discardInput(limitMs, cancel);
    }
    bool wait(int /*ms*/, const CancelFlag& cancel) override { return !cancel.isSet(); }

private:
    std::unique_ptr<PortBackend> port_;
};

// Limits for reads in a test process that shares the machine with other builds: a byte late
// under load must not pass for a silent line, and a read that goes well never waits them out.
inline LinkLimits generousLimits() {
    LinkLimits limits;
    limits.localByteTimeoutMs = 3000;
    limits.networkByteTimeoutMs = 3000;
    return limits;
}

// A link through the program's ports, unpaced.
inline std::unique_ptr<MeterLink> unpacedLink(const LinkLimits& limits = generousLimits()) {
    return std::make_unique<MeterLink>(
        std::make_unique<UnpacedPort>(std::make_unique<AnyPortBackend>(limits)));
}

} // namespace kelvo::test
