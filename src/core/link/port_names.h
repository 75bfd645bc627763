#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kelvo {

// The four port names the program offers.
QStringList comPortNames();

// Whether `ms` may be a byte time-out: 50 to 5000 ms.
bool isByteTimeout(int ms);

// A serial device present on this machine, as the user may pick it for a port.
struct PortChoice {
    QString device; // the stable /dev/serial/by-id/... link of a USB adapter where there is one
    QString label;  // the device's path with its description and serial number
};
QList<PortChoice> availablePortChoices();
// "/dev/serial/by-id/usb-FTDI_... — FT232R USB UART (A10K3XYZ)"; the parts that are empty are
// left out.
QString portChoiceLabel(const QString& device, const QString& description,
                        const QString& serialNumber);

} // namespace kelvo
