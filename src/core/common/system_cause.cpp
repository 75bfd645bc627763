/*
 * Maps errno values the user can act on to the program's own phrases. Any other value falls back
 * to strerror's text, decoded from the local 8-bit encoding.
 */
#include "system_cause.h"

#include <cerrno>
#include <cstring>

namespace kelvo {

QString systemCause(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Нет места на диске");
    case EACCES:
    case EPERM:
        return QStringLiteral("Нет доступа");
    case ENOENT:
        return QStringLiteral("Нет такого файла или папки");
    default:
        break;
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace kelvo
