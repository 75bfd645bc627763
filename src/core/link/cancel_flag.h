#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace kelvo {

// The user's "stop" for a running request. Set from any thread (a button, a signal watcher);
// sleeping waits wake at once when it is set.
class CancelFlag {
public:
    void request();
    void clear();
    bool isSet() const { return set_.load(std::memory_order_acquire); }
    // Sleeps up to `ms` milliseconds; false when the flag was (or became) set.
    bool sleepFor(int ms) const;

private:
    std::atomic<bool> set_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;
};

} // namespace kelvo
