// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>

#include <QString>

#include "link/port_address.h"
#include "sim/network_meter.h"
#include "sim/pty_meter.h"

namespace kelvo::test {

// A simulated meter served from the test's own process as kelvo-meter-sim serves it: on a
// pseudo-terminal, or behind a converter listening on a URL ("socket://127.0.0.1:0",
// "rfc2217://127.0.0.1:0"), each connection it accepts counted.
class ServedMeter {
public:
    // `listen` empty: a pseudo-terminal.
    ServedMeter(std::unique_ptr<SimulatedMeter> meter, const QString& listen,
                const LinePace& pace = {}) {
        QString error;
        if (listen.isEmpty()) {
            pty_ = std::make_unique<PtyMeter>(std::move(meter), pace);
            if (pty_->start(error))
                port_ = pty_->slavePath();
            return;
        }
        const std::optional<PortAddress> address = parseListenAddress(listen);
        network_ = std::make_unique<NetworkMeter>(std::move(meter), pace);
        network_->setConnectionHandler([this](int) { ++connections_; });
        if (address && network_->start(*address, error))
            port_ = network_->url();
    }
    ~ServedMeter() { stop(); }
    ServedMeter(const ServedMeter&) = delete;
    ServedMeter& operator=(const ServedMeter&) = delete;

    // The pseudo-terminal's path or the converter's URL; empty when it could not start.
    QString port() const { return port_; }
    // Stops serving, the connections so far counted.
    void stop() {
        if (pty_)
            pty_->stop();
        if (network_)
            network_->stop();
    }
    // The connections accepted so far.
    int connections() const { return connections_; }

private:
    // Counted on the serving thread, so it outlives the server.
    std::atomic<int> connections_{0};
    std::unique_ptr<PtyMeter> pty_;
    std::unique_ptr<NetworkMeter> network_;
    QString port_;
};

} // namespace kelvo::test
