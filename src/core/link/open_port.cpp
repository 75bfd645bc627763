#include "open_port.h"

#include "meter_link.h"

namespace kelvo {

OpenPort::OpenPort(MeterLink& link, const PortSpec& port)
    : link_(link), status_(link.openPort(port)) {}

OpenPort::~OpenPort() {
    link_.closePort();
}

} // namespace kelvo
