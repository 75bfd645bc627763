#pragma once

#include "common/status.h"
#include "line_settings.h"
#include "port_spec.h"

namespace kelvo {

// Whether a port can be opened now with its line set up as `line` says, and if not why
// (PortUnavailable). Opens and closes the port at once, and shows nothing.
struct PortProbe {
    Status status;
    bool available() const { return status.ok(); }
};
PortProbe probePort(const PortSpec& port, const LineSettings& line);

} // namespace kelvo
