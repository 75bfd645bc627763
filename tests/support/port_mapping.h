#pragma once

#include <QString>

namespace kelvo::test {

// A KELVO_PORTS value that leads COM1 to `com1` and the other ports nowhere: a port left out
// would stand for a real /dev/ttyS device.
inline QString portsWithCom1(const QString& com1) {
    return QStringLiteral("COM1=%1,COM2=/nonexistent/kelvo-com2,COM3=/nonexistent/kelvo-com3,"
                          "COM4=/nonexistent/kelvo-com4")
        .arg(com1);
}

} // namespace kelvo::test
