#pragma once

#include <QString>

#include "line_settings.h"
#include "port_spec.h"

namespace kelvo {

// Whether a port can be opened now with its line set up as `line` says, and if not the
// hardware message that says why. Opens and closes the port at once, and shows nothing.
struct PortProbe {
    bool available = false;
    QString reason;
};
PortProbe probePort(const PortSpec& port, const LineSettings& line);

} // namespace kelvo
