#pragma once

#include <QString>

#include "port_backend.h"

namespace kelvo {

// Caption of the hardware message boxes.
inline const QString kHardwareCaption = QStringLiteral("!!!");

// The text shown when a port cannot be opened or configured; empty when it opened.
QString hardwareMessage(const PortOpenResult& result);

} // namespace kelvo
