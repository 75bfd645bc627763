/*
 * Wraps one port backend with the per-request state a meter's protocol needs: the byte time-out,
 * the lost-port flag, the byte counters and the cancel flag. openPort clears the loss and picks
 * the time-out. writeByte and readByte set portLost_ when a write fails or a read finds the port
 * lost; after that, writes are dropped and reads return the lost status until the next openPort.
 * Counters and link quality reach the UI through countersChanged.
 */
#include "meter_link.h"

namespace kelvo {

MeterLink::MeterLink(std::unique_ptr<PortBackend> backend, QObject* parent)
    : QObject(parent), backend_(std::move(backend)) {}

MeterLink::~MeterLink() = default;

Status MeterLink::openPort(const PortSpec& port, const LineSettings& line) {
    // A new opening forgets any loss or flood left over from the previous port.
    portLost_ = false;
    flooded_ = false;
    portName_ = port.name;
    portOnNetwork_ = port.onNetwork();
    if (portOnNetwork_)
        emit connecting(port.address.hostAndPort());
    const PortOpenResult result = backend_->open(port, line, cancel_);
    if (!result.opened()) {
        // A failure caused by the user's cancel is reported as Cancelled, not as an unavailable
        // port.
        if (cancel_.isSet())
            return StatusCode::Cancelled;
        return result.status;
    }
    // The command's own time-out first, then the one the user chose for the port.
    const int chosen = port.byteTimeoutMs;
    // Example: with no override and a port time-out of 300 the result is 300; an override of 1000
    // wins over both; with both at 0 the backend's own value is used.
    byteTimeoutMs_ = byteTimeoutOverrideMs_ > 0 ? byteTimeoutOverrideMs_
                     : chosen > 0               ? chosen
                                                : result.byteTimeoutMs;
    return {};
}

Status MeterLink::lostPort() const {
    // A flood takes precedence, so a network port lost to a flood still reports LineFlooded rather
    // than ConnectionClosed.
    const Problem problem = flooded_         ? Problem::LineFlooded
                            : portOnNetwork_ ? Problem::ConnectionClosed
                                             : Problem::DeviceGone;
    return {StatusCode::PortLost, problem, portName_};
}

Status MeterLink::interruption() const {
    if (cancel_.isSet())
        return StatusCode::Cancelled;
    return portLost_ ? lostPort() : Status();
}

void MeterLink::closePort() {
    backend_->close();
}

Status MeterLink::cycleLines() {
    backend_->setLines(false);
    waitMs(kLinesDownMs);
    backend_->setLines(true);
    return interruption();
}

void MeterLink::writeByte(std::uint8_t byte) {
    if (portLost_)
        return;
    // A failed write marks the port lost, but the byte still counts as sent.
    if (!backend_->write(byte))
        portLost_ = true;
    ++sentCount_;
}

Result<std::uint8_t> MeterLink::readByte() {
    if (portLost_)
        return {lostPort()};
    Result<std::uint8_t> byte = backend_->read(byteTimeoutMs_, cancel_);
    // The count rises on every read that reaches the backend, including time-outs and cancels.
    ++receivedCount_;
    if (byte.status == StatusCode::PortLost) {
        portLost_ = true;
        byte.status = lostPort();
    }
    return byte;
}

void MeterLink::setLinkQuality(int quality) {
    linkQuality_ = quality;
    reportCounters();
}

bool MeterLink::waitMs(int ms) {
    if (ms <= 0)
        return !cancel_.isSet();
    return backend_->wait(ms, cancel_);
}

void MeterLink::discardInput() {
    if (portLost_)
        return;
    // A discard cut short by a cancel does not count as a loss; interruption() reports the cancel
    // instead.
    if (!backend_->discardInput(byteTimeoutMs_, cancel_) && !cancel_.isSet())
        portLost_ = flooded_ = true;
}

void MeterLink::resetCounters() {
    sentCount_ = 0;
    receivedCount_ = 0;
    reportCounters();
}

void MeterLink::setProgress(int maximum, int position) {
    emit progressChanged(maximum, position);
}

void MeterLink::reportCounters() {
    emit countersChanged(sentCount_, receivedCount_, linkQuality_);
}

} // namespace kelvo
