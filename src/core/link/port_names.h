#pragma once

#include <QString>
#include <QStringList>

namespace kelvo {

// The four port names the program offers.
QStringList comPortNames();

// The device a port name stands for: COM1..COM4 mean /dev/ttyS0../dev/ttyS3 unless the
// environment variable KELVO_PORTS maps them ("COM1=/dev/pts/3,COM2=/dev/ttyUSB0");
// any other name (a device path) is taken as it is.
QString portDevice(const QString& portName);

} // namespace kelvo
