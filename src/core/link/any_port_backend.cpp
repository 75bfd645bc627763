// SPDX-License-Identifier: GPL-3.0-or-later
#include "any_port_backend.h"

#include "network_port_backend.h"
#include "rfc2217_backend.h"
#include "serial_port_backend.h"

namespace kelvo {

// The default ports are a serial backend, a raw TCP backend, and an RFC 2217 backend built over
// its own network backend. All of them share the given limits, and the RFC 2217 backend also takes
// the limit for the converter's confirmations.
AnyPortBackend::AnyPortBackend(const LinkLimits& limits)
    : AnyPortBackend(
          std::make_unique<SerialPortBackend>(limits),
          std::make_unique<NetworkPortBackend>(NetworkPortBackend::SocketFactory(), limits),
          std::make_unique<Rfc2217Backend>(
              std::make_unique<NetworkPortBackend>(NetworkPortBackend::SocketFactory(), limits),
              limits.comPortConfirmMs)) {}

// active_ starts at the local backend, so close() and every other call made before the first
// open() still have a backend to go to.
AnyPortBackend::AnyPortBackend(std::unique_ptr<PortBackend> local, std::unique_ptr<PortBackend> raw,
                               std::unique_ptr<PortBackend> rfc2217)
    : local_(std::move(local)), raw_(std::move(raw)), rfc2217_(std::move(rfc2217)),
      active_(local_.get()) {}

AnyPortBackend::~AnyPortBackend() = default;

PortOpenResult AnyPortBackend::open(const PortSpec& port, const LineSettings& line,
                                    const CancelFlag& cancel) {
    // Closes the backend the previous opening used, so switching from one kind of port to another
    // leaves no connection or device open behind.
    close();
    const PortAddress::Kind kind = port.address.kind;
    // Any kind other than RawTcp and Rfc2217 goes to the serial backend; every later call goes to
    // the backend picked here until the next open().
    active_ = kind == PortAddress::Kind::RawTcp    ? raw_.get()
              : kind == PortAddress::Kind::Rfc2217 ? rfc2217_.get()
                                                   : local_.get();
    return active_->open(port, line, cancel);
}

void AnyPortBackend::close() {
    active_->close();
}

void AnyPortBackend::setLines(bool raised) {
    active_->setLines(raised);
}

bool AnyPortBackend::write(std::uint8_t byte) {
    return active_->write(byte);
}

Result<std::uint8_t> AnyPortBackend::read(int timeoutMs, const CancelFlag& cancel) {
    return active_->read(timeoutMs, cancel);
}

bool AnyPortBackend::discardInput(int limitMs, const CancelFlag& cancel) {
    return active_->discardInput(limitMs, cancel);
}

bool AnyPortBackend::wait(int ms, const CancelFlag& cancel) {
    return active_->wait(ms, cancel);
}

} // namespace kelvo
