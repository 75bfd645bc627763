#pragma once

#include <cstdint>

namespace kelvo {

// The ways a simulated meter (or its cable) can misbehave.
struct FaultPlan {
    int badEchoEvery = 0;     // every Nth echo is wrong (0: never)
    bool corruptOnce = false; // the first answer for each block address carries a bad checksum
    bool corruptAlways = false;
    bool silent = false;        // answers nothing at all
    int silentAfterBlocks = -1; // goes silent once this many blocks were sent (-1: never)
    // Echoes every byte wrongly once this many blocks were sent (-1: never): a dead line that,
    // unlike silence, fails without waiting out a time limit for every byte.
    int garbledAfterBlocks = -1;
    bool foreignIdentity = false; // answers the identification with another byte
    // The cable is pulled once this many blocks were sent (-1: never): on a pseudo-terminal the
    // line hangs up.
    int hangUpAfterBlocks = -1;
    // A converter gone wild: once floodAfterBlocks blocks were sent it sends without end,
    // whatever comes in.
    enum class Flood : std::uint8_t {
        None,
        Zeros,      // zero bytes, as a line held at break would give through a raw converter
        TelnetNops, // Telnet's IAC NOP, which carry no data byte at all
    };
    Flood flood = Flood::None;
    int floodAfterBlocks = 0;
    std::uint8_t sensorFlags = 0; // answer of the sensor-flags exchange
};

} // namespace kelvo
