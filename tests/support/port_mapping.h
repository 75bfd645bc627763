#pragma once

#include <QString>

#include "link/port_table.h"

namespace kelvo::test {

// A KELVO_PORTS value that leads COM1 to `com1` and the other ports nowhere: a port left out
// would stand for a real /dev/ttyS device.
inline QString portsWithCom1(const QString& com1) {
    return QStringLiteral("COM1=%1,COM2=/nonexistent/kelvo-com2,COM3=/nonexistent/kelvo-com3,"
                          "COM4=/nonexistent/kelvo-com4")
        .arg(com1);
}

// The ports of every test's world as a value: COM1 leads to `com1` and the other ports nowhere,
// so that no test opens a real serial device.
inline PortTable testPorts(const QString& com1 = QStringLiteral("/nonexistent/kelvo-com1")) {
    PortTable ports;
    ports.setEnvironmentMappings(
        {{QStringLiteral("COM1"), com1},
         {QStringLiteral("COM2"), QStringLiteral("/nonexistent/kelvo-com2")},
         {QStringLiteral("COM3"), QStringLiteral("/nonexistent/kelvo-com3")},
         {QStringLiteral("COM4"), QStringLiteral("/nonexistent/kelvo-com4")}});
    return ports;
}

// A port as testPorts() resolve it.
inline PortSpec testPort(const QString& name,
                         const QString& com1 = QStringLiteral("/nonexistent/kelvo-com1")) {
    return testPorts(com1).resolve(name);
}

} // namespace kelvo::test
