// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kelvo::telnet {

// The Telnet bytes RFC 854 and RFC 2217 use.
constexpr std::uint8_t kIac = 255;
constexpr std::uint8_t kDont = 254;
constexpr std::uint8_t kDo = 253;
constexpr std::uint8_t kWont = 252;
constexpr std::uint8_t kWill = 251;
constexpr std::uint8_t kSb = 250;
constexpr std::uint8_t kSe = 240;

constexpr std::uint8_t kBinary = 0;
constexpr std::uint8_t kSuppressGoAhead = 3;
constexpr std::uint8_t kComPortOption = 44;

// COM-PORT-OPTION commands as the client sends them; the server answers each with 100 more.
constexpr std::uint8_t kSetBaudRate = 1;
constexpr std::uint8_t kSetDataSize = 2;
constexpr std::uint8_t kSetParity = 3;
constexpr std::uint8_t kSetStopSize = 4;
constexpr std::uint8_t kSetControl = 5;
constexpr std::uint8_t kNotifyLineState = 6;
constexpr std::uint8_t kNotifyModemState = 7;
constexpr std::uint8_t kPurgeData = 12;
constexpr std::uint8_t kServerOffset = 100;

constexpr std::uint8_t kParityNone = 1;
constexpr std::uint8_t kParityOdd = 2;
constexpr std::uint8_t kParityEven = 3;
constexpr std::uint8_t kParityMark = 4;
constexpr std::uint8_t kParitySpace = 5;
constexpr std::uint8_t kStopOne = 1;
constexpr std::uint8_t kStopTwo = 2;
constexpr std::uint8_t kStopOneAndHalf = 3;
constexpr std::uint8_t kNoFlowControl = 1;
constexpr std::uint8_t kDtrOn = 8;
constexpr std::uint8_t kDtrOff = 9;
constexpr std::uint8_t kRtsOn = 11;
constexpr std::uint8_t kRtsOff = 12;
constexpr std::uint8_t kPurgeReceiveBuffer = 1;

// One thing that came over a Telnet connection: a byte of the line's data, an option's
// negotiation (WILL, WONT, DO, DONT), or a sub-negotiation with its payload undoubled.
struct Event {
    enum class Kind { Data, Negotiation, Subnegotiation };
    Kind kind = Kind::Data;
    std::uint8_t byte = 0;   // Data: the byte; Negotiation: the verb
    std::uint8_t option = 0; // Negotiation and Subnegotiation
    std::vector<std::uint8_t> payload;
};

// Splits a Telnet stream into events, a byte at a time, so that a command split across reads
// is whole when it ends.
class Decoder {
public:
    // The event the byte completes, if any.
    std::optional<Event> feed(std::uint8_t byte);
    // Forgets a command half received (its rest was dropped with the input).
    void reset();

private:
    enum class State { Data, Command, Option, Sub, SubIac };
    State state_ = State::Data;
    std::uint8_t verb_ = 0;
    std::vector<std::uint8_t> sub_;
};

// Appends the byte as data, doubled when it is IAC.
void appendData(std::vector<std::uint8_t>& wire, std::uint8_t byte);
// Appends IAC verb option.
void appendNegotiation(std::vector<std::uint8_t>& wire, std::uint8_t verb, std::uint8_t option);
// Appends IAC SB COM-PORT-OPTION command value... IAC SE, the values' IAC bytes doubled.
void appendComPort(std::vector<std::uint8_t>& wire, std::uint8_t command,
                   const std::vector<std::uint8_t>& value);

} // namespace kelvo::telnet
