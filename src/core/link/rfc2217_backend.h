// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <memory>

#include "port_backend.h"
#include "telnet_codec.h"

namespace kelvo {

// A converter in RFC 2217 mode, over a byte transport (the TCP connection): the program sets
// the line itself through the Telnet COM-PORT-OPTION, and Telnet's own bytes never reach the
// meter's protocol.
class Rfc2217Backend : public PortBackend {
public:
    explicit Rfc2217Backend(std::unique_ptr<PortBackend> transport,
                            int confirmLimitMs = kComPortConfirmMs);
    ~Rfc2217Backend() override;

    PortOpenResult open(const PortSpec& port, const LineSettings& line,
                        const CancelFlag& cancel) override;
    // Drops DTR and RTS on the converter's line first.
    void close() override;
    void setLines(bool raised) override;
    bool write(std::uint8_t byte) override;
    Result<std::uint8_t> read(int timeoutMs, const CancelFlag& cancel) override;
    // Also asks the converter to drop what its own receive buffer holds.
    bool discardInput(int limitMs, const CancelFlag& cancel) override;
    bool wait(int ms, const CancelFlag& cancel) override;

private:
    // None when the converter took COM-PORT-OPTION and confirmed every setting in time;
    // otherwise why not.
    Problem negotiate(const LineSettings& line, const CancelFlag& cancel);
    bool send(const std::vector<std::uint8_t>& wire);
    // Answers a negotiation the converter started, and notes what it agreed to or refused.
    void handle(const telnet::Event& event);

    std::unique_ptr<PortBackend> transport_;
    int confirmLimitMs_;
    bool open_ = false;
    telnet::Decoder decoder_;
    std::deque<std::uint8_t> data_;
    bool comPortAccepted_ = false;
    bool comPortRefused_ = false;
    int confirmations_ = 0;
};

} // namespace kelvo
