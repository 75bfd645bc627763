// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kelvo {

// The time limit for one byte: the meter's interval of 100 ms + 50 ms per byte + 100 ms on a
// local line; a network's round trip comes on top of every echo.
constexpr int kLocalByteTimeoutMs = 150;
constexpr int kNetworkByteTimeoutMs = 500;
// How long a converter may take to accept a connection.
constexpr int kConnectLimitMs = 5000;
// How long a converter may take to confirm each setting of the line.
constexpr int kComPortConfirmMs = 2000;
// How long a collection waits before it tries a line that failed on the link again.
constexpr int kRetryPauseMs = 10000;

// The time limits of talking to meters: the program's own by default, short ones in tests.
struct LinkLimits {
    int localByteTimeoutMs = kLocalByteTimeoutMs;
    int networkByteTimeoutMs = kNetworkByteTimeoutMs;
    int connectMs = kConnectLimitMs;
    int comPortConfirmMs = kComPortConfirmMs;
    int retryPauseMs = kRetryPauseMs;
};

} // namespace kelvo
