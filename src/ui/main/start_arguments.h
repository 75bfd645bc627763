#pragma once

#include <QStringList>

namespace kelvo {

// The program's own arguments (Qt has taken its options out) say "dump" and nothing else:
// the start that also shows the archive memory dump.
bool isDumpStart(const QStringList& programArguments);

} // namespace kelvo
