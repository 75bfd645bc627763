// SPDX-License-Identifier: GPL-3.0-or-later
#include "rfc2217_backend.h"

#include <QElapsedTimer>

#include "cancel_flag.h"
#include "network_port_backend.h"

namespace kelvo {

using namespace telnet;

namespace {

// Parity::None, and any value outside the cases, falls through to kParityNone after the switch.
std::uint8_t parityCode(LineSettings::Parity parity) {
    switch (parity) {
    case LineSettings::Parity::None:
        break;
    case LineSettings::Parity::Odd:
        return kParityOdd;
    case LineSettings::Parity::Even:
        return kParityEven;
    case LineSettings::Parity::Mark:
        return kParityMark;
    case LineSettings::Parity::Space:
        return kParitySpace;
    }
    return kParityNone;
}

// Like parityCode: StopBits::One falls through to kStopOne.
std::uint8_t stopSizeCode(LineSettings::StopBits stopBits) {
    switch (stopBits) {
    case LineSettings::StopBits::One:
        break;
    case LineSettings::StopBits::OneAndHalf:
        return kStopOneAndHalf;
    case LineSettings::StopBits::Two:
        return kStopTwo;
    }
    return kStopOne;
}

struct LineSetting {
    std::uint8_t command;
    std::vector<std::uint8_t> value;
};
// The line as `line` frames it, no flow control, DTR and RTS raised: each setting is one
// command, which the converter confirms.
std::vector<LineSetting> lineSettings(const LineSettings& line) {
    // The rate goes out as four bytes, most significant first. 9600 is 0x00002580, so it is sent
    // as 00 00 25 80.
    const auto baud = std::uint32_t(line.baudRate);
    return {
        {kSetBaudRate,
         {std::uint8_t(baud >> 24), std::uint8_t(baud >> 16), std::uint8_t(baud >> 8),
          std::uint8_t(baud)}},
        {kSetDataSize, {std::uint8_t(line.dataBits)}},
        {kSetParity, {parityCode(line.parity)}},
        {kSetStopSize, {stopSizeCode(line.stopBits)}},
        {kSetControl, {kNoFlowControl}},
        {kSetControl, {kDtrOn}},
        {kSetControl, {kRtsOn}},
    };
}

// The converter answers a setting with its command code plus kServerOffset. Any answer in the
// range from baud rate to control counts as one confirmation, whichever setting it answers.
bool isSettingAnswer(std::uint8_t command) {
    return command >= kServerOffset + kSetBaudRate && command <= kServerOffset + kSetControl;
}

} // namespace

Rfc2217Backend::Rfc2217Backend(std::unique_ptr<PortBackend> transport, int confirmLimitMs)
    : transport_(std::move(transport)), confirmLimitMs_(confirmLimitMs) {}

Rfc2217Backend::~Rfc2217Backend() {
    close();
}

// Calls close() first so a reopen starts from nothing. The decoder, the data buffer and the
// negotiation flags are reset after the transport opens, because they belong to the earlier
// connection. A refusal keeps the transport's byteTimeoutMs but replaces its status.
PortOpenResult Rfc2217Backend::open(const PortSpec& port, const LineSettings& line,
                                    const CancelFlag& cancel) {
    close();
    PortOpenResult result = transport_->open(port, line, cancel);
    if (!result.opened())
        return result;
    decoder_.reset();
    data_.clear();
    comPortAccepted_ = comPortRefused_ = false;
    confirmations_ = 0;
    if (const Problem refusal = negotiate(line, cancel); refusal != Problem::None) {
        transport_->close();
        result.status = portUnavailable(port, refusal);
        return result;
    }
    // open_ is set only after negotiation succeeds, so setLines and close send no line commands on
    // a half-opened connection.
    open_ = true;
    return result;
}

// Stops at the first byte the transport refuses, so a command may be left half sent.
bool Rfc2217Backend::send(const std::vector<std::uint8_t>& wire) {
    for (std::uint8_t byte : wire) {
        if (!transport_->write(byte))
            return false;
    }
    return true;
}

Problem Rfc2217Backend::negotiate(const LineSettings& line, const CancelFlag& cancel) {
    const Problem unsupported = Problem::NoRfc2217;
    // A converter that hung up may have been busy or restarting: that is no verdict on RFC 2217.
    const Problem dropped = Problem::ConnectionClosed;
    // The offers and all seven settings go out in one burst. Answers are not awaited one by one;
    // they are counted afterwards.
    std::vector<std::uint8_t> wire;
    appendNegotiation(wire, kWill, kBinary);
    appendNegotiation(wire, kDo, kBinary);
    appendNegotiation(wire, kWill, kSuppressGoAhead);
    appendNegotiation(wire, kDo, kSuppressGoAhead);
    appendNegotiation(wire, kWill, kComPortOption);
    const std::vector<LineSetting> settings = lineSettings(line);
    for (const LineSetting& setting : settings)
        appendComPort(wire, setting.command, setting.value);
    if (!send(wire))
        return dropped;
    // wanted is 7 with the current list. The loop ends on a refusal, or once DO COM-PORT-OPTION
    // has arrived and at least 7 confirmations have been counted, in whatever order those came.
    const int wanted = int(settings.size());
    QElapsedTimer elapsed;
    elapsed.start();
    while (!comPortRefused_ && !(comPortAccepted_ && confirmations_ >= wanted)) {
        // One time limit covers the whole exchange. Each read gets only what is left of it, so a
        // trickle of unrelated bytes cannot stretch negotiation past confirmLimitMs_.
        const qint64 left = confirmLimitMs_ - elapsed.elapsed();
        if (left <= 0)
            return unsupported;
        const Result<std::uint8_t> byte = transport_->read(int(left), cancel);
        if (byte.status.code() == StatusCode::PortLost)
            return dropped;
        // No byte within what was left of the limit: the converter never confirms.
        if (!byte.ok())
            return unsupported;
        // Meter data that arrives during negotiation is kept in data_ for later reads, not
        // dropped.
        if (const std::optional<Event> event = decoder_.feed(byte.value)) {
            if (event->kind == Event::Kind::Data)
                data_.push_back(event->byte);
            else
                handle(*event);
        }
    }
    return comPortRefused_ ? unsupported : Problem::None;
}

void Rfc2217Backend::handle(const Event& event) {
    if (event.kind == Event::Kind::Subnegotiation) {
        // NOTIFY-LINESTATE, NOTIFY-MODEMSTATE and the like say nothing the protocol needs.
        if (event.option == kComPortOption && !event.payload.empty() &&
            isSettingAnswer(event.payload.front()))
            ++confirmations_;
        return;
    }
    // ours lists the options the program offered itself.
    const bool ours = event.option == kBinary || event.option == kSuppressGoAhead ||
                      event.option == kComPortOption;
    switch (event.byte) {
    case kDo:
        if (event.option == kComPortOption)
            comPortAccepted_ = true;
        // Requests for what was offered already are its confirmation; anything else is declined.
        if (!ours) {
            std::vector<std::uint8_t> wire;
            appendNegotiation(wire, kWont, event.option);
            send(wire);
        }
        break;
    case kDont:
        if (event.option == kComPortOption)
            comPortRefused_ = true;
        break;
    // The converter may enable only BINARY and SUPPRESS-GO-AHEAD on its side. Anything else,
    // COM-PORT-OPTION included, gets DONT. WONT and other commands are ignored.
    case kWill:
        if (!ours || event.option == kComPortOption) {
            std::vector<std::uint8_t> wire;
            appendNegotiation(wire, kDont, event.option);
            send(wire);
        }
        break;
    default:
        break;
    }
}

// setLines(false) runs while open_ is still true, so DTR and RTS really go down before the
// transport closes. Calling close again sends nothing, which lets the destructor and open() call
// it freely.
void Rfc2217Backend::close() {
    setLines(false);
    open_ = false;
    transport_->close();
}

void Rfc2217Backend::setLines(bool raised) {
    if (!open_)
        return;
    // The converter confirms each setting; the confirmations pass unseen among the data.
    std::vector<std::uint8_t> wire;
    appendComPort(wire, kSetControl, {raised ? kDtrOn : kDtrOff});
    appendComPort(wire, kSetControl, {raised ? kRtsOn : kRtsOff});
    send(wire);
}

// Each meter byte is encoded as Telnet data on its own and sent at once.
bool Rfc2217Backend::write(std::uint8_t byte) {
    std::vector<std::uint8_t> wire;
    appendData(wire, byte);
    return send(wire);
}

// Bytes already decoded are served first. Otherwise transport bytes are decoded until one is meter
// data. Telnet commands met on the way are answered through handle(). Transport failures
// (PortLost, Cancelled, NoAnswer) are returned unchanged.
Result<std::uint8_t> Rfc2217Backend::read(int timeoutMs, const CancelFlag& cancel) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (data_.empty()) {
        // Telnet's own bytes are no answer: a converter sending only those (NOPs, notices)
        // must not keep the read alive past its limit.
        if (elapsed.elapsed() > timeoutMs)
            return {StatusCode::NoAnswer};
        // Clamped at 0: after the check above, elapsed time may already equal the limit, and a
        // negative time-out must not reach the transport.
        const qint64 left = std::max<qint64>(timeoutMs - elapsed.elapsed(), 0);
        const Result<std::uint8_t> byte = transport_->read(int(left), cancel);
        if (!byte.ok())
            return byte;
        if (const std::optional<Event> event = decoder_.feed(byte.value)) {
            if (event->kind == Event::Kind::Data)
                data_.push_back(event->byte);
            else
                handle(*event);
        }
    }
    // data_ is first in, first out, so bytes reach the caller in the order they arrived.
    const std::uint8_t byte = data_.front();
    data_.pop_front();
    return {{}, byte};
}

// Order matters: the local buffer is cleared first, then the connection is drained, then the
// decoder is reset, and only then is the purge sent. The result comes from the transport's drain
// alone; whether the purge was sent does not change it.
bool Rfc2217Backend::discardInput(int limitMs, const CancelFlag& cancel) {
    data_.clear();
    const bool quiet = transport_->discardInput(limitMs, cancel);
    // A command cut in two by the discard would turn the data after it into nonsense.
    decoder_.reset();
    std::vector<std::uint8_t> wire;
    appendComPort(wire, kPurgeData, {kPurgeReceiveBuffer});
    send(wire);
    return quiet;
}

// Waiting needs nothing from Telnet, so the transport does it.
bool Rfc2217Backend::wait(int ms, const CancelFlag& cancel) {
    return transport_->wait(ms, cancel);
}

} // namespace kelvo
