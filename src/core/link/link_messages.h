#pragma once

#include <QString>

#include "common/status.h"
#include "port_backend.h"

namespace kelvo {

// Caption of the hardware message boxes.
inline const QString kHardwareCaption = QStringLiteral("!!!");

// The message shown when the meter does not answer, and its caption.
inline const QString kConnectionMessage =
    QStringLiteral("Проверьте надежность соединения\nкабеля RS-232 с прибором и корректность\n"
                   "установки номера COM порта в пункте\nменю 'Порт'");
inline const QString kConnectionCaption = QStringLiteral("Ошибка соединения");

// The text shown when a port cannot be opened or configured (the cause of PortUnavailable);
// empty when it opened.
QString hardwareMessage(const PortOpenResult& result);

} // namespace kelvo
