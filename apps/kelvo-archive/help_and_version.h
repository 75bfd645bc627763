// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace kelvo {

// Answers "--help" ("-h") and "--version" on stdout before any application object exists, so
// that they need no display; the exit code, or nothing when the windows are to start.
std::optional<int> answerHelpOrVersion(int argc, char** argv);

} // namespace kelvo
