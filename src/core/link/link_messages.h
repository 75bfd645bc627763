#pragma once

#include <QList>
#include <QString>

#include "common/status.h"
#include "port_backend.h"

namespace kelvo {

// Caption of the hardware message boxes.
inline const QString kHardwareCaption = QStringLiteral("!!!");
// The first line of every hardware message; scripts look for it.
inline const QString kHardwareError = QStringLiteral("Аппаратная ошибка!");

// The message shown when the meter does not answer, and its caption.
inline const QString kConnectionMessage =
    QStringLiteral("Проверьте надежность соединения\nкабеля RS-232 с прибором и корректность\n"
                   "установки номера COM порта в пункте\nменю 'Порт'");
inline const QString kConnectionCaption = QStringLiteral("Ошибка соединения");

// Why a port would not open, as the cause of PortUnavailable: "COM3 (/dev/ttyS2): устройство
// не найдено", the port as the user named it and the device it stands for. Empty when it
// opened.
QString portFailureLine(const PortOpenResult& result);

// One hardware message for the ports that would not open (PortUnavailable statuses): its first
// line, then one line per port. Empty for no port.
StatusMessage unavailablePortsMessage(const QList<Status>& ports);

} // namespace kelvo
