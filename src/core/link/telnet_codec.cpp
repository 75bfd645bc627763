// SPDX-License-Identifier: GPL-3.0-or-later
#include "telnet_codec.h"

namespace kelvo::telnet {

std::optional<Event> Decoder::feed(std::uint8_t byte) {
    switch (state_) {
    case State::Data:
        if (byte == kIac) {
            state_ = State::Command;
            return std::nullopt;
        }
        return Event{Event::Kind::Data, byte, 0, {}};
    case State::Command:
        state_ = State::Data;
        if (byte == kIac)
            return Event{Event::Kind::Data, kIac, 0, {}};
        if (byte >= kWill && byte <= kDont) {
            verb_ = byte;
            state_ = State::Option;
        } else if (byte == kSb) {
            sub_.clear();
            state_ = State::Sub;
        }
        // Any other command (NOP, GA, a stray SE) carries nothing for the line.
        return std::nullopt;
    case State::Option:
        state_ = State::Data;
        return Event{Event::Kind::Negotiation, verb_, byte, {}};
    // Inside a sub-negotiation every byte is collected. An IAC only marks that the next byte
    // decides whether the IAC is data or the end.
    case State::Sub:
        if (byte == kIac)
            state_ = State::SubIac;
        else
            sub_.push_back(byte);
        return std::nullopt;
    case State::SubIac:
        if (byte == kIac) {
            sub_.push_back(kIac);
            state_ = State::Sub;
            return std::nullopt;
        }
        state_ = State::Data;
        // IAC followed by anything but IAC or SE drops the sub-negotiation, and so does an empty
        // one (IAC SB IAC SE). The first collected byte is the option, and the rest is the
        // payload.
        if (byte != kSe || sub_.empty())
            return std::nullopt;
        Event event{Event::Kind::Subnegotiation, 0, sub_.front(), {}};
        event.payload.assign(sub_.begin() + 1, sub_.end());
        return event;
    }
    return std::nullopt;
}

void Decoder::reset() {
    state_ = State::Data;
    sub_.clear();
}

void appendData(std::vector<std::uint8_t>& wire, std::uint8_t byte) {
    wire.push_back(byte);
    if (byte == kIac)
        wire.push_back(kIac);
}

void appendNegotiation(std::vector<std::uint8_t>& wire, std::uint8_t verb, std::uint8_t option) {
    wire.insert(wire.end(), {kIac, verb, option});
}

// Only the value bytes go through appendData, so only they are doubled. The value {255} gives IAC
// SB 44 command 255 255 IAC SE.
void appendComPort(std::vector<std::uint8_t>& wire, std::uint8_t command,
                   const std::vector<std::uint8_t>& value) {
    wire.insert(wire.end(), {kIac, kSb, kComPortOption, command});
    for (std::uint8_t byte : value)
        appendData(wire, byte);
    wire.insert(wire.end(), {kIac, kSe});
}

} // namespace kelvo::telnet
