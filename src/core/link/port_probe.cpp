#include "port_probe.h"

#include "any_port_backend.h"
#include "cancel_flag.h"
#include "link_messages.h"
#include "serial_port_backend.h"

namespace kelvo {

PortProbe probePort(const QString& portName) {
    PortProbe probe;
    // A converter is taken to be there: connecting to it each time a menu opens would hold
    // the window up to the connection's time limit, and may take a converter's only connection
    // from whoever holds it.
    if (isNetworkPort(portName)) {
        probe.available = true;
        return probe;
    }
    SerialPortBackend port;
    const PortOpenResult result = port.open(portName, CancelFlag());
    port.close();
    probe.available = result.opened();
    if (!probe.available)
        probe.reason = statusMessage({StatusCode::PortUnavailable, portFailureLine(result)}).text;
    return probe;
}

} // namespace kelvo
