#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kelvo::test {

// Holds a worker thread at a point of the test's choosing until the test opens it. Once open,
// it stays open. The limit only guards against a test that never opens it.
class Gate {
public:
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    bool isOpen() const {
        std::lock_guard lock(mutex_);
        return open_;
    }
    // True when the gate opened before `limit` ran out.
    bool waitOpen(std::chrono::milliseconds limit = std::chrono::seconds(60)) const {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, limit, [this] { return open_; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable opened_;
    bool open_ = false;
};

} // namespace kelvo::test
