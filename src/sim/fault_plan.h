#pragma once

#include <cstdint>

namespace kelvo {

// The ways a simulated meter (or its cable) can misbehave.
struct FaultPlan {
    int badEchoEvery = 0;     // every Nth echo is wrong (0: never)
    bool corruptOnce = false; // the first answer for each block address carries a bad checksum
    bool corruptAlways = false;
    bool silent = false;          // answers nothing at all
    int silentAfterBlocks = -1;   // goes silent once this many blocks were sent (-1: never)
    bool foreignIdentity = false; // answers the identification with another byte
    std::uint8_t sensorFlags = 0; // answer of the sensor-flags exchange
};

} // namespace kelvo
