// SPDX-License-Identifier: GPL-3.0-or-later
#include "network_port_backend.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "cancel_flag.h"

namespace kelvo {
namespace {

constexpr int kWriteTimeoutMs = 1000;
// Reads and the connection's wait look at the cancel flag this often.
constexpr int kCancelSliceMs = 10;

} // namespace

Problem networkProblem(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return Problem::ConnectionRefused;
    case QAbstractSocket::HostNotFoundError:
        return Problem::HostNotFound;
    case QAbstractSocket::SocketTimeoutError:
        return Problem::ConnectTimedOut;
    case QAbstractSocket::NetworkError:
        return Problem::NetworkUnreachable;
    case QAbstractSocket::RemoteHostClosedError:
        return Problem::ConnectionClosed;
    default:
        return Problem::NetworkFailed;
    }
}

NetworkPortBackend::NetworkPortBackend(SocketFactory newSocket, const LinkLimits& limits)
    : newSocket_(std::move(newSocket)), limits_(limits) {
    if (!newSocket_)
        newSocket_ = [] { return std::make_unique<QTcpSocket>(); };
}

NetworkPortBackend::~NetworkPortBackend() {
    close();
}

std::optional<QAbstractSocket::SocketError>
NetworkPortBackend::connectTo(const PortAddress& address, const CancelFlag& cancel) {
    // The connection (and a host name's lookup) runs in an event loop of its own, so that the
    // time limit and the user's cancel can end it at any moment.
    QEventLoop loop;
    std::optional<QAbstractSocket::SocketError> failure;
    auto fail = [&](QAbstractSocket::SocketError error) {
        if (!failure)
            failure = error;
        loop.quit();
    };
    QObject::connect(socket_.get(), &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(socket_.get(), &QTcpSocket::errorOccurred, &loop, fail);
    QTimer limit;
    limit.setSingleShot(true);
    // A coarse timer may fire 5 % early: the limit is the user's promise of 5 s.
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, &loop,
                     [&] { fail(QAbstractSocket::SocketTimeoutError); });
    QTimer cancelWatch;
    QObject::connect(&cancelWatch, &QTimer::timeout, &loop, [&] {
        if (cancel.isSet())
            fail(QAbstractSocket::OperationError);
    });
    socket_->connectToHost(address.host, address.port);
    limit.start(limits_.connectMs);
    cancelWatch.start(kCancelSliceMs);
    if (!failure && socket_->state() != QAbstractSocket::ConnectedState && !cancel.isSet())
        loop.exec();
    if (cancel.isSet())
        failure = QAbstractSocket::OperationError;
    QObject::disconnect(socket_.get(), nullptr, &loop, nullptr);
    if (!failure && socket_->state() != QAbstractSocket::ConnectedState)
        failure = QAbstractSocket::UnknownSocketError;
    return failure;
}

PortOpenResult NetworkPortBackend::open(const PortSpec& port, const LineSettings& /*line*/,
                                        const CancelFlag& cancel) {
    close();
    PortOpenResult result;
    result.byteTimeoutMs = limits_.networkByteTimeoutMs;
    if (!port.onNetwork()) {
        result.status = portUnavailable(port, Problem::HostNotFound);
        return result;
    }
    socket_ = newSocket_();
    if (const auto failure = connectTo(port.address, cancel)) {
        result.status = portUnavailable(port, networkProblem(*failure));
        close();
        return result;
    }
    // Without it Nagle's algorithm and delayed acknowledgements hold each 'R' for about 40 ms.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    result.status = {};
    return result;
}

void NetworkPortBackend::close() {
    if (!socket_)
        return;
    socket_->abort();
    socket_.reset();
}

bool NetworkPortBackend::connected() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

bool NetworkPortBackend::write(std::uint8_t byte) {
    if (!socket_)
        return true;
    const char c = char(byte);
    if (!connected() || socket_->write(&c, 1) != 1)
        return false;
    return socket_->waitForBytesWritten(kWriteTimeoutMs) || connected();
}

Result<std::uint8_t> NetworkPortBackend::read(int timeoutMs, const CancelFlag& cancel) {
    if (!socket_)
        return {cancel.sleepFor(timeoutMs) ? StatusCode::NoAnswer : StatusCode::Cancelled};
    QElapsedTimer elapsed;
    elapsed.start();
    while (!cancel.isSet()) {
        // Bytes that came before the far end closed are still the meter's.
        char c = 0;
        if (socket_->bytesAvailable() > 0 && socket_->getChar(&c))
            return {{}, std::uint8_t(c)};
        if (!connected())
            return {StatusCode::PortLost};
        const qint64 left = timeoutMs - elapsed.elapsed();
        if (left <= 0)
            return {StatusCode::NoAnswer};
        socket_->waitForReadyRead(int(std::min<qint64>(left, kCancelSliceMs)));
    }
    return {StatusCode::Cancelled};
}

bool NetworkPortBackend::discardInput(int limitMs, const CancelFlag& cancel) {
    if (!connected())
        return true;
    // What the system has received but the socket not yet taken goes too, but a converter
    // that keeps sending must not hold the request here: past the bound the line is flooded.
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 dropped = 0;
    do {
        if (cancel.isSet())
            return true;
        dropped += socket_->readAll().size();
        if (dropped > kMaxDiscardBytes || elapsed.elapsed() >= limitMs)
            return false;
    } while (socket_->waitForReadyRead(0) && connected());
    socket_->readAll();
    return true;
}

bool NetworkPortBackend::wait(int ms, const CancelFlag& cancel) {
    return cancel.sleepFor(ms);
}

} // namespace kelvo
