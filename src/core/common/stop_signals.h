#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace kelvo {

// Turns SIGINT, SIGTERM and SIGHUP into a call of the stop handler on a thread of its own, where
// any code may run (a signal handler could only set a flag). Construct it first thing in main(),
// before any other thread starts, so that every thread inherits the blocked signals.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    // Sets what a stop signal does; runs it at once when a signal has already come.
    void setHandler(std::function<void()> handler);
    bool stopped() const { return stopped_; }

private:
    void stop();

    std::mutex mutex_;
    std::function<void()> handler_;
    std::thread watcher_;
    std::atomic<bool> stopped_{false};
};

} // namespace kelvo
