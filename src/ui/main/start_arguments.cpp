#include "start_arguments.h"

#include <QFileInfo>

namespace kelvo {

bool isDumpStart(const QStringList& programArguments) {
    // The whole text after the program name counts: no blank, no other word, no other case.
    return programArguments.join(QLatin1Char(' ')) == QLatin1String("dump");
}

QString startFile(const QStringList& programArguments) {
    if (programArguments.size() != 1 || isDumpStart(programArguments) ||
        programArguments.first().isEmpty())
        return {};
    return QFileInfo(programArguments.first()).absoluteFilePath();
}

} // namespace kelvo
