#pragma once

#include <QString>

namespace kelvo {

// What the task bar, the desktop and a message box without a caption of its own call the
// program.
inline const QString kApplicationTitle = QStringLiteral("Архив показаний KELVO-3");

} // namespace kelvo
