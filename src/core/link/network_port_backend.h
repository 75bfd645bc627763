// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QAbstractSocket>
#include <QTcpSocket>

#include "port_address.h"
#include "port_backend.h"

namespace kelvo {

// Why a connection could not be made or was broken.
Problem networkProblem(QAbstractSocket::SocketError error);

// A serial-to-Ethernet converter in "TCP server" mode: the line's bytes pass as they are. The
// socket is created by open(), on the thread that then uses it, and used through its blocking
// calls there, as a serial port is.
class NetworkPortBackend : public PortBackend {
public:
    // Tests give sockets that fail as a real network would, without one.
    using SocketFactory = std::function<std::unique_ptr<QTcpSocket>()>;
    // The connection's time limit and the network's byte time-out come from `limits`.
    explicit NetworkPortBackend(SocketFactory newSocket = {}, const LinkLimits& limits = {});
    ~NetworkPortBackend() override;

    // The converter's own settings frame the line: nothing of `line` passes the connection.
    PortOpenResult open(const PortSpec& port, const LineSettings& line,
                        const CancelFlag& cancel) override;
    void close() override;
    // The converter drives its lines as its own settings say: nothing of them passes the
    // connection.
    void setLines(bool /*raised*/) override {}
    bool write(std::uint8_t byte) override;
    Result<std::uint8_t> read(int timeoutMs, const CancelFlag& cancel) override;
    bool discardInput(int limitMs, const CancelFlag& cancel) override;
    bool wait(int ms, const CancelFlag& cancel) override;

private:
    // Nothing when connected; the error that ended the attempt otherwise (OperationError for a
    // cancel).
    std::optional<QAbstractSocket::SocketError> connectTo(const PortAddress& address,
                                                          const CancelFlag& cancel);
    bool connected() const;

    SocketFactory newSocket_;
    LinkLimits limits_;
    std::unique_ptr<QTcpSocket> socket_;
};

} // namespace kelvo
