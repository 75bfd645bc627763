#pragma once

#include <cstdint>

namespace kelvo {

// The program's answers to a command byte's echo.
constexpr std::uint8_t kAcknowledge = 'R';
constexpr std::uint8_t kRepeat = 'P';

} // namespace kelvo
