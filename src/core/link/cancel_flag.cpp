#include "cancel_flag.h"

#include <chrono>

namespace kelvo {

void CancelFlag::request() {
    {
        std::lock_guard lock(mutex_);
        set_.store(true, std::memory_order_release);
    }
    wake_.notify_all();
}

void CancelFlag::clear() {
    std::lock_guard lock(mutex_);
    set_.store(false, std::memory_order_release);
}

bool CancelFlag::sleepFor(int ms) const {
    if (ms <= 0)
        return !isSet();
    std::unique_lock lock(mutex_);
    // A monotonic deadline: a change of the wall clock neither shortens nor stretches a wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    return !wake_.wait_until(lock, deadline, [this] { return isSet(); });
}

} // namespace kelvo
