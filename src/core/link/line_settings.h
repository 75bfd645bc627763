// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kelvo {

// How a serial line frames its bytes. The device at the far end decides it, and its protocol
// says which: the link sets a port up to whatever it is given and assumes no line of its own.
struct LineSettings {
    enum class Parity { None, Odd, Even, Mark, Space };
    enum class StopBits { One, OneAndHalf, Two };

    int baudRate = 0;
    int dataBits = 0;
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;

    bool operator==(const LineSettings&) const = default;
};

} // namespace kelvo
