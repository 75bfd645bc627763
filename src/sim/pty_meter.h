#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <QString>

#include "line_serving.h"
#include "simulated_meter.h"

namespace kelvo {

// A simulated meter behind a pseudo-terminal, so that the program talks to it through a real
// serial port object. The slave side is put in raw mode and held open here; otherwise the
// master sees hang-ups and the terminal echoes the program's bytes back.
class PtyMeter {
public:
    PtyMeter(std::unique_ptr<SimulatedMeter> meter, bool lineRate);
    PtyMeter(std::unique_ptr<SimulatedMeter> meter, const LinePace& pace);
    ~PtyMeter();

    // Creates the pseudo-terminal and starts answering on a thread of its own.
    bool start(QString& error);
    void stop();
    QString slavePath() const { return slavePath_; }
    // Called on the serving thread right after the line hung up (the fault plan's hang-up).
    void setHangUpHandler(std::function<void()> handler) { onHangUp_ = std::move(handler); }
    const SimulatedMeter& meter() const { return *meter_; }

private:
    void serve();

    std::unique_ptr<SimulatedMeter> meter_;
    LinePace pace_;
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::function<void()> onHangUp_;
};

} // namespace kelvo
