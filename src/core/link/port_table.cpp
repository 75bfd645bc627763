// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_table.h"

#include <algorithm>

#include <QFileInfo>
#include <QRegularExpression>

#include "port_names.h"

namespace kelvo {
namespace {

// Looks a name up ignoring case, so "com2" finds the "COM2" entry. A name that is absent gives a
// default-constructed T: 0 for a time-out, an empty string for a device. Callers read that as
// "none chosen".
template <class T> T valueOfPort(const QMap<QString, T>& ports, const QString& portName) {
    for (auto port = ports.begin(); port != ports.end(); ++port) {
        if (port.key().compare(portName, Qt::CaseInsensitive) == 0)
            return port.value();
    }
    return {};
}

} // namespace

// Walks the mappings in the order given and stops at the first name that matches. It returns that
// device even when it is empty, and device() then falls through to the user's choice.
QString PortTable::environmentDevice(const QString& portName) const {
    for (const Mapping& mapping : mappings_) {
        if (mapping.first.compare(portName, Qt::CaseInsensitive) == 0)
            return mapping.second;
    }
    return {};
}

int PortTable::chosenByteTimeout(const QString& portName) const {
    return valueOfPort(chosenTimeouts_, portName.trimmed());
}

bool PortTable::environmentMapsPorts() const {
    const QStringList ports = comPortNames();
    return std::any_of(ports.begin(), ports.end(),
                       [this](const QString& port) { return !environmentDevice(port).isEmpty(); });
}

// Precedence is environment, then the user's chosen device, then the COMn rule, then the trimmed
// name itself.
QString PortTable::device(const QString& portName) const {
    const QString name = portName.trimmed();
    if (const QString mapped = environmentDevice(name); !mapped.isEmpty())
        return mapped;
    if (const QString chosen = valueOfPort(chosenDevices_, name); !chosen.isEmpty())
        return chosen;
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    // COMn becomes /dev/ttyS(n-1) for any n from 1 up: "com3" gives /dev/ttyS2 and COM10 gives
    // /dev/ttyS9. "COM0" does not match and stays as it is.
    if (const QRegularExpressionMatch match = com.match(name); match.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
    return name;
}

PortSpec PortTable::resolve(const QString& portName) const {
    PortSpec port;
    port.name = portName;
    port.device = device(portName);
    port.byteTimeoutMs = chosenByteTimeout(portName);
    // The name is checked before the device, and only the first wrong URL is kept. So a bad name
    // is reported as the user typed it, not as what it maps to.
    for (const QString& text : {portName, port.device}) {
        if (port.badAddress.isEmpty() && looksLikePortUrl(text) && !parsePortAddress(text))
            port.badAddress = text;
    }
    // The address comes from the device alone. When the device does not parse, the address keeps
    // its default Kind::Device.
    if (const std::optional<PortAddress> address = parsePortAddress(port.device))
        port.address = *address;
    return port;
}

QString resolvedDevice(const PortSpec& port) {
    // canonicalFilePath is empty for a path that does not exist, which includes any URL, so the
    // text is then kept as given.
    const QString canonical = QFileInfo(port.device).canonicalFilePath();
    return canonical.isEmpty() ? port.device : canonical;
}

} // namespace kelvo
