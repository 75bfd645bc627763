#include "system_cause.h"

#include <cerrno>
#include <cstring>

namespace kelvo {

QString systemCause(int error) {
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("Нет места на диске");
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace kelvo
