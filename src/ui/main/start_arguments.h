#pragma once

#include <QStringList>

namespace kelvo {

// The program's own arguments (Qt has taken its options out) say "dump" and nothing else:
// the start that also shows the archive memory dump.
bool isDumpStart(const QStringList& programArguments);

// A data file given as the one argument (a file opened from the desktop), as an absolute path
// resolved against the folder the program was started in; empty when there is none.
QString startFile(const QStringList& programArguments);

} // namespace kelvo
