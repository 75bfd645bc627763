#include "port_names.h"

#include <algorithm>
#include <mutex>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include "meter_link.h"

namespace kelvo {

QStringList comPortNames() {
    return {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
            QStringLiteral("COM4")};
}

namespace {

std::mutex& chosenMutex() {
    static std::mutex mutex;
    return mutex;
}

QMap<QString, QString>& chosenDevices() {
    static QMap<QString, QString> devices;
    return devices;
}

QMap<QString, int>& chosenTimeouts() {
    static QMap<QString, int> timeouts;
    return timeouts;
}

// The device KELVO_PORTS gives the port, empty when it gives none.
QString environmentDevice(const QString& portName) {
    const QStringList mappings =
        qEnvironmentVariable("KELVO_PORTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& mapping : mappings) {
        const qsizetype eq = mapping.indexOf(QLatin1Char('='));
        if (eq > 0 && mapping.left(eq).trimmed().compare(portName, Qt::CaseInsensitive) == 0)
            return mapping.mid(eq + 1).trimmed();
    }
    return {};
}

QString chosenDevice(const QString& portName) {
    std::lock_guard lock(chosenMutex());
    for (auto port = chosenDevices().begin(); port != chosenDevices().end(); ++port) {
        if (port.key().compare(portName, Qt::CaseInsensitive) == 0)
            return port.value();
    }
    return {};
}

// The /dev/serial/by-id link that points at `device`: it keeps its name when the adapter is
// plugged in again, where /dev/ttyUSB0 may become /dev/ttyUSB1.
QString stablePath(const QString& device) {
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files)) {
        if (link.canonicalFilePath() == QFileInfo(device).canonicalFilePath())
            return link.absoluteFilePath();
    }
    return device;
}

} // namespace

QString resolvedPortDevice(const QString& portName) {
    const QString device = portDevice(portName);
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? device : canonical;
}

void setChosenPortDevices(const QMap<QString, QString>& devices) {
    std::lock_guard lock(chosenMutex());
    chosenDevices() = devices;
}

void setChosenByteTimeouts(const QMap<QString, int>& timeouts) {
    std::lock_guard lock(chosenMutex());
    chosenTimeouts() = timeouts;
}

int chosenByteTimeout(const QString& portName) {
    std::lock_guard lock(chosenMutex());
    for (auto port = chosenTimeouts().begin(); port != chosenTimeouts().end(); ++port) {
        if (port.key().compare(portName.trimmed(), Qt::CaseInsensitive) == 0)
            return port.value();
    }
    return 0;
}

bool isByteTimeout(int ms) {
    return ms >= kMinByteTimeoutMs && ms <= kMaxByteTimeoutMs;
}

bool environmentMapsPorts() {
    const QStringList ports = comPortNames();
    return std::any_of(ports.begin(), ports.end(),
                       [](const QString& port) { return !environmentDevice(port).isEmpty(); });
}

QString portChoiceLabel(const QString& device, const QString& description,
                        const QString& serialNumber) {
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

QString portDevice(const QString& portName) {
    const QString name = portName.trimmed();
    if (const QString mapped = environmentDevice(name); !mapped.isEmpty())
        return mapped;
    if (const QString chosen = chosenDevice(name); !chosen.isEmpty())
        return chosen;
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto match = com.match(name);
    if (match.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
    return name;
}

} // namespace kelvo
