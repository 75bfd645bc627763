// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>

#include <QList>
#include <QMap>
#include <QString>

#include "port_spec.h"

namespace kelvo {

// What the program's port names stand for: COM1..COM4 mean the device the user chose for them,
// else /dev/ttyS0../dev/ttyS3; a mapping of the environment (KELVO_PORTS) overrides both. Any
// other name (a device path, a URL) is taken as it is. A value, built at start and handed to
// whoever opens ports.
class PortTable {
public:
    // A port name and the device the environment maps it to, in the order given; the first
    // mapping of a name counts, and one that maps it to nothing leaves the name to the rest.
    using Mapping = std::pair<QString, QString>;
    void setEnvironmentMappings(QList<Mapping> mappings) { mappings_ = std::move(mappings); }

    // The devices the user chose for COM1..COM4 ("COM1" -> "/dev/serial/by-id/..."), as the
    // settings file keeps them.
    const QMap<QString, QString>& chosenDevices() const { return chosenDevices_; }
    void setChosenDevices(const QMap<QString, QString>& devices) { chosenDevices_ = devices; }
    // The byte time-outs the user chose for COM1..COM4 ("COM2" -> 800 ms).
    const QMap<QString, int>& chosenByteTimeouts() const { return chosenTimeouts_; }
    void setChosenByteTimeouts(const QMap<QString, int>& timeouts) { chosenTimeouts_ = timeouts; }

    // The byte time-out chosen for the port, 0 for none.
    int chosenByteTimeout(const QString& portName) const;
    // Whether the environment gives a device to any of COM1..COM4, over the user's choice.
    bool environmentMapsPorts() const;
    // The device path or URL the port name stands for.
    QString device(const QString& portName) const;
    // Everything a request needs to open the port.
    PortSpec resolve(const QString& portName) const;

private:
    QString environmentDevice(const QString& portName) const;

    QList<Mapping> mappings_;
    QMap<QString, QString> chosenDevices_;
    QMap<QString, int> chosenTimeouts_;
};

// The port's device with every link followed: two names of one device give the same text. A
// device that is not there (or a URL) stays as it is.
QString resolvedDevice(const PortSpec& port);

} // namespace kelvo
