#include "meter_link.h"

#include "hardware_messages.h"

namespace kelvo {

MeterLink::MeterLink(std::unique_ptr<PortBackend> backend, QObject* parent)
    : QObject(parent), backend_(std::move(backend)) {}

MeterLink::~MeterLink() = default;

bool MeterLink::openPort(const QString& portName) {
    const PortOpenResult result = backend_->open(portName);
    if (result.status == PortOpenResult::Status::Opened)
        return true;
    emit hardwareMessage(kelvo::hardwareMessage(result), kHardwareCaption);
    return false;
}

void MeterLink::closePort() {
    backend_->close();
}

void MeterLink::writeByte(std::uint8_t byte) {
    backend_->write(byte);
    ++sentCount_;
}

int MeterLink::readByte() {
    const int byte = backend_->read(kByteTimeoutMs, cancel_);
    ++receivedCount_;
    return byte;
}

bool MeterLink::sendConfirmed(std::uint8_t byte) {
    int tries = 0;
    bool confirmed = false;
    for (; tries < kConfirmTries && !cancel_.isSet(); ++tries) {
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
    if (cancel_.isSet())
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
