// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kelvo {

// The program's version ("0.1"): the build's project version, the same in every program, the
// about box, the reports' footer and the package.
QString programVersion();

} // namespace kelvo
