#include "port_probe.h"

#include "link_messages.h"
#include "serial_port_backend.h"

namespace kelvo {

PortProbe probePort(const QString& portName) {
    SerialPortBackend port;
    const PortOpenResult result = port.open(portName);
    port.close();
    PortProbe probe;
    probe.available = result.opened();
    if (!probe.available)
        probe.reason = statusMessage({StatusCode::PortUnavailable, portFailureLine(result)}).text;
    return probe;
}

} // namespace kelvo
