#include "cli_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QString>

#include "cli_arguments.h"

namespace kelvo::cli {

int finishOutput(int exitCode) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout))
        return exitCode;
    const QString cause =
        errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("ошибка записи");
    std::fprintf(stderr, "Не удалось записать вывод: %s\n", qPrintable(cause));
    return exitCode == kExitOk ? kExitFailure : exitCode;
}

} // namespace kelvo::cli
