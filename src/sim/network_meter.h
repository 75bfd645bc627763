// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <QString>

#include "line_serving.h"
#include "link/port_address.h"
#include "simulated_meter.h"

namespace kelvo {

// A simulated meter behind a serial-to-Ethernet converter in "TCP server" or RFC 2217 mode: it
// listens on a TCP port and serves one connection at a time, as such converters do.
class NetworkMeter {
public:
    NetworkMeter(std::unique_ptr<SimulatedMeter> meter, const LinePace& pace);
    ~NetworkMeter();

    // Listens on the address's IP address and port (0: a free one), in its mode, and starts
    // serving on a thread of its own.
    bool start(const PortAddress& address, QString& error);
    void stop();
    // "socket://127.0.0.1:PORT" or "rfc2217://...", with the port listened on.
    QString url() const { return url_; }
    // Called on the serving thread right after the fault plan's hang-up closed the connection;
    // the listening ends with it.
    void setHangUpHandler(std::function<void()> handler) { onHangUp_ = std::move(handler); }
    // Called on the serving thread as each connection is accepted, before it is served, with its
    // number from 1 on: what a real converter's log would show of how often it is connected to.
    // Set before start().
    void setConnectionHandler(std::function<void(int number)> handler) {
        onConnection_ = std::move(handler);
    }

private:
    void serve();

    std::unique_ptr<SimulatedMeter> meter_;
    LinePace pace_;
    bool rfc2217_ = false;
    int listener_ = -1;
    QString url_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::function<void()> onHangUp_;
    std::function<void(int)> onConnection_;
    int connections_ = 0;
};

} // namespace kelvo
