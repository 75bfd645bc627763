// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "common/status.h"

namespace kelvo {

class MeterLink;

// The program's answers to a command byte's echo.
constexpr std::uint8_t kAcknowledge = 'R';
constexpr std::uint8_t kRepeat = 'P';
constexpr int kConfirmTries = 30;
constexpr int kEchoSettleMs = 20;

// Sends a command byte the meter's way: the meter echoes it, 'R' acknowledges a right echo and
// 'P' asks for another try. The tries it took set the link quality. NoAnswer when no try brought
// the right echo, or the interruption that ended the tries.
Status sendConfirmed(MeterLink& link, std::uint8_t byte);

} // namespace kelvo
