// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "line_serving.h"
#include "link/telnet_codec.h"

namespace kelvo {

// The converter's side of RFC 2217 for one connection: it agrees to BINARY, SUPPRESS-GO-AHEAD
// and COM-PORT-OPTION, confirms each setting, and keeps the baud rate the client set.
class Rfc2217Server : public LineProtocol {
public:
    void incoming(std::uint8_t byte, std::vector<std::uint8_t>& data,
                  std::vector<std::uint8_t>& reply) override;
    void outgoing(std::uint8_t byte, std::vector<std::uint8_t>& wire) override;
    int baudRate() const override { return baudRate_; }

private:
    void negotiate(std::uint8_t verb, std::uint8_t option, std::vector<std::uint8_t>& reply);
    void comPort(const std::vector<std::uint8_t>& payload, std::vector<std::uint8_t>& reply);

    telnet::Decoder decoder_;
    // Each (verb, option) is answered once, so that an agreement never loops.
    std::set<std::pair<std::uint8_t, std::uint8_t>> answered_;
    int baudRate_ = kLineBaudRate;
};

} // namespace kelvo
