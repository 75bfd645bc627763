#include "simulated_backend.h"

#include <vector>

#include "link/cancel_flag.h"

namespace kelvo {

SimulatedBackend::SimulatedBackend(std::map<QString, std::shared_ptr<SimulatedMeter>> ports)
    : ports_(std::move(ports)) {}

SimulatedBackend::SimulatedBackend(std::shared_ptr<SimulatedMeter> meter)
    : anyPort_(std::move(meter)) {}

PortOpenResult SimulatedBackend::open(const PortSpec& port, const LineSettings& /*line*/,
                                      const CancelFlag& /*cancel*/) {
    close();
    PortOpenResult result;
    if (anyPort_) {
        open_ = anyPort_.get();
    } else {
        const auto found = ports_.find(port.name);
        if (found == ports_.end()) {
            result.status = portUnavailable(port, Problem::DeviceMissing);
            return result;
        }
        open_ = found->second.get();
    }
    isOpen_ = true;
    result.status = {};
    return result;
}

void SimulatedBackend::close() {
    open_ = nullptr;
    isOpen_ = false;
    input_.clear();
}

bool SimulatedBackend::write(std::uint8_t byte) {
    if (!open_)
        return true;
    std::vector<std::uint8_t> answer;
    open_->receive(byte, answer);
    input_.insert(input_.end(), answer.begin(), answer.end());
    return true;
}

Result<std::uint8_t> SimulatedBackend::read(int, const CancelFlag& cancel) {
    if (cancel.isSet())
        return {StatusCode::Cancelled};
    if (input_.empty())
        return {StatusCode::NoAnswer};
    const std::uint8_t byte = input_.front();
    input_.pop_front();
    return {{}, byte};
}

bool SimulatedBackend::discardInput(int /*limitMs*/, const CancelFlag& /*cancel*/) {
    input_.clear();
    return true;
}

bool SimulatedBackend::wait(int, const CancelFlag& cancel) {
    return !cancel.isSet();
}

} // namespace kelvo
