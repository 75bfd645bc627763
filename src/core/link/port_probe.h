#pragma once

#include <QString>

#include "port_spec.h"

namespace kelvo {

// Whether a port can be opened now, and if not the hardware message that says why. Opens and
// closes the port at once, and shows nothing.
struct PortProbe {
    bool available = false;
    QString reason;
};
PortProbe probePort(const PortSpec& port);

} // namespace kelvo
