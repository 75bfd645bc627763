#pragma once

#include <deque>
#include <map>
#include <memory>

#include "link/port_backend.h"
#include "simulated_meter.h"

namespace kelvo {

// Simulated meters wired straight to the link, in the same process. Waits and read time
// limits pass at once, so a test of a silent line takes milliseconds.
class SimulatedBackend : public PortBackend {
public:
    // A port name without a meter fails to open; a meter may be null for a silent port.
    explicit SimulatedBackend(std::map<QString, std::shared_ptr<SimulatedMeter>> ports);
    // One meter, reachable under every port name.
    explicit SimulatedBackend(std::shared_ptr<SimulatedMeter> meter);

    // The meter in the same process is handed bytes, not framed ones: any line does.
    PortOpenResult open(const PortSpec& port, const LineSettings& line,
                        const CancelFlag& cancel) override;
    void close() override;
    // The simulated meter draws nothing from its lines.
    void setLines(bool /*raised*/) override {}
    bool write(std::uint8_t byte) override;
    Result<std::uint8_t> read(int timeoutMs, const CancelFlag& cancel) override;
    bool discardInput(int limitMs, const CancelFlag& cancel) override;
    bool wait(int ms, const CancelFlag& cancel) override;

private:
    std::map<QString, std::shared_ptr<SimulatedMeter>> ports_;
    std::shared_ptr<SimulatedMeter> anyPort_;
    SimulatedMeter* open_ = nullptr;
    bool isOpen_ = false;
    std::deque<std::uint8_t> input_;
};

} // namespace kelvo
