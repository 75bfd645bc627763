#pragma once

#include <QString>

namespace kelvo {

// The system's words for `error` (an errno value), with the program's own for a full disk
// ("Нет места на диске"), which the user can act on.
QString systemCause(int error);

} // namespace kelvo
