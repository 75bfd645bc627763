#include "stop_signals.h"

#include <pthread.h>
#include <signal.h>

namespace kelvo {
namespace {

// SIGUSR2 only ends the watcher when the program is done.
sigset_t watchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // A closed terminal or a dropped remote session stops a request as Ctrl+C does.
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGUSR2);
    return set;
}

} // namespace

StopSignals::StopSignals() {
    const sigset_t set = watchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    watcher_ = std::thread([this, set] {
        int signal = 0;
        while (sigwait(&set, &signal) == 0) {
            if (signal == SIGUSR2)
                return;
            stop();
        }
    });
}

StopSignals::~StopSignals() {
    pthread_kill(watcher_.native_handle(), SIGUSR2);
    watcher_.join();
}

void StopSignals::setHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
    if (stopped_ && handler_)
        handler_();
}

void StopSignals::stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    if (handler_)
        handler_();
}

} // namespace kelvo
