/*
 * Turns the outcomes of port openings and requests into the text shown to the user.
 * portFailureLine writes one cause per failed port, and unavailablePortsMessage gathers such
 * causes under the hardware heading. statusMessage picks the text and caption for each status
 * code, and reuses the gathered message for PortUnavailable.
 */
#include "link_messages.h"

namespace kelvo {

namespace {

// Opened and Unreachable give an empty cause. The first has nothing to report, and portFailureLine
// writes the second with the network's own cause.
QString portFailureCause(PortOpenResult::Status status) {
    switch (status) {
    case PortOpenResult::Status::Opened:
        break;
    case PortOpenResult::Status::Missing:
        return QStringLiteral("устройство не найдено");
    case PortOpenResult::Status::AccessDenied:
        return QStringLiteral(
            "нет доступа: добавьте пользователя в группу dialout и войдите снова");
    case PortOpenResult::Status::Busy:
        return QStringLiteral("порт занят другой программой");
    case PortOpenResult::Status::RefusesSettings:
        return QStringLiteral("порт не принимает настройку 2400 бод");
    case PortOpenResult::Status::Unreachable:
        break;
    }
    return {};
}

} // namespace

QString portFailureLine(const PortOpenResult& result) {
    if (result.opened())
        return {};
    // A network port reports its connection failure instead, naming the port the user gave or,
    // when that is empty, the device.
    if (result.status == PortOpenResult::Status::Unreachable)
        return QStringLiteral("Не удалось подключиться к %1: %2")
            .arg(result.portName.isEmpty() ? result.device : result.portName, result.networkCause);
    // A port named by its device path needs no second mention of it.
    const QString port = result.portName.isEmpty() || result.portName == result.device
                             ? result.device
                             : QStringLiteral("%1 (%2)").arg(result.portName, result.device);
    return QStringLiteral("%1: %2").arg(port, portFailureCause(result.status));
}

StatusMessage unavailablePortsMessage(const QList<Status>& ports) {
    if (ports.isEmpty())
        return {};
    QStringList lines{kHardwareError};
    // Each status contributes its cause as its line, so each status should carry portFailureLine's
    // text.
    for (const Status& port : ports)
        lines << port.cause();
    return {lines.join(QLatin1Char('\n')), kHardwareCaption};
}

StatusMessage statusMessage(const Status& status) {
    switch (status.code()) {
    case StatusCode::Ok:
    // Neither success nor a cancel by the user brings up a message box.
    case StatusCode::Cancelled:
        return {};
    case StatusCode::PortUnavailable:
        return unavailablePortsMessage({status});
    case StatusCode::PortLost:
        // overNetwork chooses between wording for a broken connection and wording for an unplugged
        // device; the status's cause names the port.
        return {(status.overNetwork()
                     ? QStringLiteral("Связь с портом %1 потеряна: соединение разорвано.")
                     : QStringLiteral("Связь с портом %1 потеряна: устройство отключено."))
                    .arg(status.cause()),
                kConnectionCaption};
    case StatusCode::NoAnswer:
        return {kConnectionMessage, kConnectionCaption};
    case StatusCode::CardUnavailable:
    case StatusCode::CardFailed:
        return {status.cause(), QString()};
    case StatusCode::StorageFailed:
        return {status.cause(), QStringLiteral("Ошибка.")};
    }
    // Any code not handled by the switch gets an empty message.
    return {};
}

} // namespace kelvo
