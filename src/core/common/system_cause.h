#pragma once

#include <QString>

namespace kelvo {

// The system's words for `error` (an errno value), with the program's own for what the user
// can act on: a full disk ("Нет места на диске"), no access, a missing file.
QString systemCause(int error);

} // namespace kelvo
