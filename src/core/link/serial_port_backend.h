#pragma once

#include <memory>

#include <QSerialPort>

#include "port_backend.h"

namespace kelvo {

// What the file system says of a port's device.
struct DeviceNode {
    bool exists = false;
    bool accessible = false;      // the user may read and write it
    bool characterDevice = false; // a device node, as every serial port is
};

// Why a port did not open: from the error Qt reports, whether the port had opened before its
// settings were refused, and its device's node.
Problem openFailure(QSerialPort::SerialPortError error, bool opened, const DeviceNode& node);

// A real serial device through QSerialPort's blocking calls. The port object is created by
// open(), on the thread that then uses it.
class SerialPortBackend : public PortBackend {
public:
    // The local byte time-out comes from `limits`.
    explicit SerialPortBackend(const LinkLimits& limits = {});
    ~SerialPortBackend() override;

    PortOpenResult open(const PortSpec& port, const LineSettings& line,
                        const CancelFlag& cancel) override;
    void close() override;
    void setLines(bool raised) override;
    bool write(std::uint8_t byte) override;
    Result<std::uint8_t> read(int timeoutMs, const CancelFlag& cancel) override;
    bool discardInput(int limitMs, const CancelFlag& cancel) override;
    bool wait(int ms, const CancelFlag& cancel) override;

private:
    LinkLimits limits_;
    std::unique_ptr<QSerialPort> port_;
};

} // namespace kelvo
