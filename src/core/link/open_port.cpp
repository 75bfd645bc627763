/*
 * Opens the port and resets the counters on construction, and closes the port on destruction
 * whether or not it opened.
 */
#include "open_port.h"

#include "meter_link.h"

namespace kelvo {

OpenPort::OpenPort(MeterLink& link, const PortSpec& port, const LineSettings& line)
    : link_(link), status_(link.openPort(port, line)) {
    link_.resetCounters();
}

OpenPort::~OpenPort() {
    link_.closePort();
}

} // namespace kelvo
