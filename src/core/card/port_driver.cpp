/*
 * Activates a driver: its version must reach kMinimumDriverVersion before registerPorts is even
 * tried.
 */
#include "port_driver.h"

namespace kelvo {

bool activateDriver(PortDriver& driver) {
    return driver.version() >= kMinimumDriverVersion && driver.registerPorts();
}

} // namespace kelvo
