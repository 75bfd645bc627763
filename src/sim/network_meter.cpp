// SPDX-License-Identifier: GPL-3.0-or-later
#include "network_meter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QHostAddress>

#include "rfc2217_server.h"

namespace kelvo {
namespace {

constexpr int kAcceptPollMs = 50;

QString systemError(const char* call) {
    return QStringLiteral("%1: %2").arg(QLatin1String(call),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

NetworkMeter::NetworkMeter(std::unique_ptr<SimulatedMeter> meter, const LinePace& pace)
    : meter_(std::move(meter)), pace_(pace) {}

NetworkMeter::~NetworkMeter() {
    stop();
    if (listener_ >= 0)
        ::close(listener_);
}

bool NetworkMeter::start(const PortAddress& listen, QString& error) {
    const QString& host = listen.host;
    const quint16 port = listen.port;
    rfc2217_ = listen.kind == PortAddress::Kind::Rfc2217;
    const QHostAddress address(host);
    const bool ipv6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    if (address.isNull()) {
        error = QStringLiteral("нужен IP-адрес, а не имя: %1").arg(host);
        return false;
    }
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (ipv6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, &bytes, sizeof in6->sin6_addr);
        length = sizeof *in6;
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(port);
        in4->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof *in4;
    }
    listener_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        error = systemError("socket");
        return false;
    }
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&storage), length) != 0 ||
        ::listen(listener_, 1) != 0) {
        error = systemError("bind");
        return false;
    }
    // The port the system picked for port 0.
    if (::getsockname(listener_, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
        error = systemError("getsockname");
        return false;
    }
    PortAddress bound = listen;
    bound.port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                            : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
    url_ = (rfc2217_ ? QStringLiteral("rfc2217://") : QStringLiteral("socket://")) +
           bound.hostAndPort();
    thread_ = std::thread([this] { serve(); });
    return true;
}

void NetworkMeter::stop() {
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
}

void NetworkMeter::serve() {
    while (!stopping_) {
        pollfd polled{listener_, POLLIN, 0};
        if (::poll(&polled, 1, kAcceptPollMs) <= 0)
            continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        ++connections_;
        if (onConnection_)
            onConnection_(connections_);
        // Each echo and each 'R' goes out at once, as on a serial line.
        const int on = 1;
        ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // Each connection negotiates the line afresh.
        Rfc2217Server telnet;
        const LineEnd end =
            serveLine(connection, *meter_, pace_, stopping_, rfc2217_ ? &telnet : nullptr);
        ::close(connection);
        if (end == LineEnd::HungUp) {
            // The cable is pulled: nobody reaches the meter any more.
            ::close(listener_);
            listener_ = -1;
            if (onHangUp_)
                onHangUp_();
            return;
        }
    }
}

} // namespace kelvo
