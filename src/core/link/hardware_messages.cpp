/*
 * Builds the hardware message for a port that failed to open: a fixed heading with the baud rate,
 * plus advice on joining the dialout group when access was denied.
 */
#include "hardware_messages.h"

namespace kelvo {

QString hardwareMessage(const PortOpenResult& result) {
    if (result.status == PortOpenResult::Status::Opened)
        return {};
    QString text = QStringLiteral("Аппаратная ошибка!\nSetCommState\nBaud:%1").arg(result.baudRate);
    if (result.status == PortOpenResult::Status::AccessDenied) {
        text += QStringLiteral("\n\nНет прав на доступ к порту %1. Добавьте пользователя в группу "
                               "dialout (sudo usermod -aG dialout имя_пользователя) и войдите в "
                               "систему заново.")
                    .arg(result.device);
    }
    return text;
}

} // namespace kelvo
