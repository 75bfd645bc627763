/*
 * Supplies the port names, byte time-out range and list of serial devices the user can pick from.
 * availablePortChoices asks Qt for the serial ports present, swaps each system path for the
 * /dev/serial/by-id link that resolves to the same file via stablePath, and labels it with
 * portChoiceLabel. The label is built from that same stable path, so the text the user sees
 * matches the device stored for the choice.
 */
#include "port_names.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include "meter_link.h"

namespace kelvo {

QStringList comPortNames() {
    return {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
            QStringLiteral("COM4")};
}

namespace {

// The /dev/serial/by-id link that points at `device`: it keeps its name when the adapter is
// plugged in again, where /dev/ttyUSB0 may become /dev/ttyUSB1.
QString stablePath(const QString& device) {
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    // Each entry is compared by its fully resolved target, so a by-id link and the /dev/ttyUSBn
    // node it points at compare equal.
    for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files)) {
        if (link.canonicalFilePath() == QFileInfo(device).canonicalFilePath())
            return link.absoluteFilePath();
    }
    // No matching link, or no by-id directory at all (an empty listing), leaves the device path
    // unchanged.
    return device;
}

} // namespace

// Both bounds are inclusive: 50 and 5000 pass, 49 and 5001 do not.
bool isByteTimeout(int ms) {
    return ms >= kMinByteTimeoutMs && ms <= kMaxByteTimeoutMs;
}

QString portChoiceLabel(const QString& device, const QString& description,
                        const QString& serialNumber) {
    // For example, "/dev/ttyUSB0", no description and serial "A1" give "/dev/ttyUSB0 (A1)".
    QString label = device;
    if (!description.isEmpty())
        label += QStringLiteral(" — ") + description;
    if (!serialNumber.isEmpty())
        label += QStringLiteral(" (%1)").arg(serialNumber);
    return label;
}

QList<PortChoice> availablePortChoices() {
    QList<PortChoice> choices;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        const QString device = stablePath(port.systemLocation());
        choices << PortChoice{device,
                              portChoiceLabel(device, port.description(), port.serialNumber())};
    }
    return choices;
}

} // namespace kelvo
