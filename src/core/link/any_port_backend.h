// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "port_backend.h"

namespace kelvo {

// The program's ports: each opening goes to the serial device or to the converter on the
// network that the port name stands for, so nothing above needs to know which it is.
class AnyPortBackend : public PortBackend {
public:
    explicit AnyPortBackend(const LinkLimits& limits = {});
    // Tests give network backends whose sockets fail on demand.
    AnyPortBackend(std::unique_ptr<PortBackend> local, std::unique_ptr<PortBackend> raw,
                   std::unique_ptr<PortBackend> rfc2217);
    ~AnyPortBackend() override;

    PortOpenResult open(const PortSpec& port, const LineSettings& line,
                        const CancelFlag& cancel) override;
    void close() override;
    void setLines(bool raised) override;
    bool write(std::uint8_t byte) override;
    Result<std::uint8_t> read(int timeoutMs, const CancelFlag& cancel) override;
    bool discardInput(int limitMs, const CancelFlag& cancel) override;
    bool wait(int ms, const CancelFlag& cancel) override;

private:
    std::unique_ptr<PortBackend> local_;
    std::unique_ptr<PortBackend> raw_;
    std::unique_ptr<PortBackend> rfc2217_;
    PortBackend* active_;
};

} // namespace kelvo
