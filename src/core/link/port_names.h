#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace kelvo {

// The four port names the program offers.
QStringList comPortNames();

// The device a port name stands for: COM1..COM4 mean the device the user chose for them, else
// /dev/ttyS0../dev/ttyS3; the environment variable KELVO_PORTS ("COM1=/dev/pts/3,COM2=...")
// overrides both. Any other name (a device path) is taken as it is.
QString portDevice(const QString& portName);

// The device a port name stands for with every link followed: two names of one device give the
// same text. A name that leads to nothing (a device that is not there) stays as portDevice gives
// it.
QString resolvedPortDevice(const QString& portName);

// The devices the user chose for COM1..COM4 ("COM1" -> "/dev/serial/by-id/..."), as the
// settings file keeps them. Set at start and whenever the user changes them.
void setChosenPortDevices(const QMap<QString, QString>& devices);

// The byte time-outs the user chose for COM1..COM4 ("COM2" -> 800 ms), as the settings file
// keeps them; a port without one takes its own. Set at start and whenever the user changes them.
void setChosenByteTimeouts(const QMap<QString, int>& timeouts);
// The byte time-out chosen for the port, 0 for none.
int chosenByteTimeout(const QString& portName);
// Whether `ms` may be a byte time-out: 50 to 5000 ms.
bool isByteTimeout(int ms);

// Whether KELVO_PORTS gives a device to any of COM1..COM4, over the user's choice.
bool environmentMapsPorts();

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
