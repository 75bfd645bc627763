// SPDX-License-Identifier: GPL-3.0-or-later
#include "rfc2217_server.h"

namespace kelvo {

using namespace telnet;

void Rfc2217Server::incoming(std::uint8_t byte, std::vector<std::uint8_t>& data,
                             std::vector<std::uint8_t>& reply) {
    const std::optional<Event> event = decoder_.feed(byte);
    if (!event)
        return;
    switch (event->kind) {
    case Event::Kind::Data:
        data.push_back(event->byte);
        break;
    case Event::Kind::Negotiation:
        negotiate(event->byte, event->option, reply);
        break;
    case Event::Kind::Subnegotiation:
        if (event->option == kComPortOption && !event->payload.empty())
            comPort(event->payload, reply);
        break;
    }
}

void Rfc2217Server::outgoing(std::uint8_t byte, std::vector<std::uint8_t>& wire) {
    appendData(wire, byte);
}

void Rfc2217Server::negotiate(std::uint8_t verb, std::uint8_t option,
                              std::vector<std::uint8_t>& reply) {
    if (!answered_.insert({verb, option}).second)
        return;
    const bool known = option == kBinary || option == kSuppressGoAhead || option == kComPortOption;
    if (verb == kWill)
        appendNegotiation(reply, known ? kDo : kDont, option);
    else if (verb == kDo)
        appendNegotiation(reply, known && option != kComPortOption ? kWill : kWont, option);
}

void Rfc2217Server::comPort(const std::vector<std::uint8_t>& payload,
                            std::vector<std::uint8_t>& reply) {
    const std::uint8_t command = payload.front();
    std::vector<std::uint8_t> value(payload.begin() + 1, payload.end());
    if (command == kSetBaudRate && value.size() == 4) {
        const int asked = value[0] << 24 | value[1] << 16 | value[2] << 8 | value[3];
        // 0 asks for the rate in force.
        if (asked > 0)
            baudRate_ = asked;
        value = {std::uint8_t(baudRate_ >> 24), std::uint8_t(baudRate_ >> 16),
                 std::uint8_t(baudRate_ >> 8), std::uint8_t(baudRate_)};
    }
    appendComPort(reply, std::uint8_t(command + kServerOffset), value);
    // A real converter tells of its modem lines as they change; the client must not mind.
    if (command == kSetControl && value == std::vector<std::uint8_t>{kDtrOn})
        appendComPort(reply, kNotifyModemState + kServerOffset, {0x30});
}

} // namespace kelvo
