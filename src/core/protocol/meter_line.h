// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/line_settings.h"

namespace kelvo {

// The line the meter's interface speaks: every opening of a port to a meter sets it up so.
inline constexpr LineSettings kMeterLine{2400, 8, LineSettings::Parity::None,
                                         LineSettings::StopBits::One};

} // namespace kelvo
