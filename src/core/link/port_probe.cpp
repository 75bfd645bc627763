#include "port_probe.h"

#include "hardware_messages.h"
#include "serial_port_backend.h"

namespace kelvo {

PortProbe probePort(const QString& portName) {
    SerialPortBackend port;
    const PortOpenResult result = port.open(portName);
    port.close();
    PortProbe probe;
    probe.available = result.status == PortOpenResult::Status::Opened;
    probe.reason = hardwareMessage(result);
    return probe;
}

} // namespace kelvo
