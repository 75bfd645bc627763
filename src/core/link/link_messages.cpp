#include "link_messages.h"

namespace kelvo {

QString hardwareMessage(const PortOpenResult& result) {
    if (result.opened())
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

StatusMessage statusMessage(const Status& status) {
    switch (status.code()) {
    case StatusCode::Ok:
    case StatusCode::Cancelled:
        return {};
    case StatusCode::PortUnavailable:
        return {status.cause(), kHardwareCaption};
    case StatusCode::PortLost:
        return {
            QStringLiteral("Связь с портом %1 потеряна: устройство отключено.").arg(status.cause()),
            kConnectionCaption};
    case StatusCode::NoAnswer:
        return {kConnectionMessage, kConnectionCaption};
    case StatusCode::CardUnavailable:
    case StatusCode::CardFailed:
        return {status.cause(), QString()};
    case StatusCode::StorageFailed:
        return {status.cause(), QStringLiteral("Ошибка.")};
    }
    return {};
}

} // namespace kelvo
