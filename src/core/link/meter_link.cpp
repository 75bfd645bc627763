#include "meter_link.h"

namespace kelvo {

MeterLink::MeterLink(std::unique_ptr<PortBackend> backend, QObject* parent)
    : QObject(parent), backend_(std::move(backend)) {}

MeterLink::~MeterLink() = default;

PortOpenResult MeterLink::openPort(const QString& portName) {
    portLost_ = false;
    PortOpenResult result = backend_->open(portName);
    result.portName = portName;
    return result;
}

LinkStatus MeterLink::interruption() const {
    if (cancel_.isSet())
        return LinkStatus::Cancelled;
    return portLost_ ? LinkStatus::PortLost : LinkStatus::Ok;
}

void MeterLink::closePort() {
    backend_->close();
}

void MeterLink::writeByte(std::uint8_t byte) {
    if (portLost_)
        return;
    if (!backend_->write(byte))
        portLost_ = true;
    ++sentCount_;
}

int MeterLink::readByte() {
    if (portLost_)
        return kNoByte;
    const int byte = backend_->read(kByteTimeoutMs, cancel_);
    ++receivedCount_;
    if (byte == kPortGone) {
        portLost_ = true;
        return kNoByte;
    }
    return byte;
}

bool MeterLink::sendConfirmed(std::uint8_t byte) {
    int tries = 0;
    bool confirmed = false;
    for (; tries < kConfirmTries && interruption() == LinkStatus::Ok; ++tries) {
        // An echo that came after the time limit must not pass for the answer to this try.
        backend_->discardInput();
        writeByte(byte);
        const int echo = readByte();
        if (!waitMs(kEchoSettleMs))
            break;
        if (echo == byte) {
            writeByte(kAcknowledge);
            confirmed = true;
            break;
        }
        writeByte(kRepeat);
    }
    if (interruption() != LinkStatus::Ok)
        return false;
    linkQuality_ = 100 - 10 * tries;
    reportCounters();
    return confirmed;
}

bool MeterLink::waitMs(int ms) {
    if (ms <= 0)
        return !cancel_.isSet();
    return backend_->wait(ms, cancel_);
}

void MeterLink::discardInput() {
    backend_->discardInput();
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
