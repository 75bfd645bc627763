#pragma once

#include <memory>

#include "port_backend.h"

class QSerialPort;

namespace kelvo {

// A real serial device through QSerialPort's blocking calls. The port object is created by
// open(), on the thread that then uses it.
class SerialPortBackend : public PortBackend {
public:
    SerialPortBackend();
    ~SerialPortBackend() override;

    PortOpenResult open(const QString& portName) override;
    void close() override;
    bool write(std::uint8_t byte) override;
    Result<std::uint8_t> read(int timeoutMs, const CancelFlag& cancel) override;
    void discardInput() override;
    bool wait(int ms, const CancelFlag& cancel) override;

private:
    std::unique_ptr<QSerialPort> port_;
};

} // namespace kelvo
