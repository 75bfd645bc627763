#include "open_port.h"

#include "meter_link.h"

namespace kelvo {

OpenPort::OpenPort(MeterLink& link, const QString& portName)
    : link_(link), status_(link.openPort(portName)) {}

OpenPort::~OpenPort() {
    link_.closePort();
}

} // namespace kelvo
