#include "port_probe.h"

#include "cancel_flag.h"
#include "serial_port_backend.h"

namespace kelvo {

PortProbe probePort(const PortSpec& port, const LineSettings& line) {
    PortProbe probe;
    // A converter is taken to be there: connecting to it each time a menu opens would hold
    // the window up to the connection's time limit, and may take a converter's only connection
    // from whoever holds it.
    if (port.onNetwork())
        return probe;
    SerialPortBackend serial;
    const PortOpenResult result = serial.open(port, line, CancelFlag());
    serial.close();
    probe.status = result.status;
    return probe;
}

} // namespace kelvo
