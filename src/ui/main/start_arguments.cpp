#include "start_arguments.h"

namespace kelvo {

bool isDumpStart(const QStringList& programArguments) {
    // The whole text after the program name counts: no blank, no other word, no other case.
    return programArguments.join(QLatin1Char(' ')) == QLatin1String("dump");
}

} // namespace kelvo
