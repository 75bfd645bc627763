#pragma once

#include <QString>

namespace kelvo {

// Whether a port can be opened now, and if not the hardware message that says why. Opens and
// closes the port at once, and shows nothing.
struct PortProbe {
    bool available = false;
    QString reason;
};
PortProbe probePort(const QString& portName);

} // namespace kelvo
