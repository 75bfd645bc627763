#pragma once

#include "port_driver.h"

namespace kelvo {

// A parallel port through the Linux ppdev driver (/dev/parportN). Registration claims the port
// for this program; unregistration releases it and closes the device.
class PpdevDriver : public PortDriver {
public:
    explicit PpdevDriver(const QString& devicePath);
    ~PpdevDriver() override;

    bool registerPorts() override;
    void unregisterPorts() override;
    std::uint8_t readByte(PortRegister port) override;
    void writeByte(PortRegister port, std::uint8_t value) override;
    void pause(BusPause pause) override;
    Status failure() const override { return failure_; }

private:
    void fail(StatusCode code, const char* step);

    QString devicePath_;
    int fd_ = -1;
    Status failure_;
};

} // namespace kelvo
