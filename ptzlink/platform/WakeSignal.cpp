#include "ptzlink/platform/WakeSignal.h"

namespace ptz {

void WakeSignal::Set() {
    // Notifying under the lock lets a waiter destroy the signal as soon as it wakes.
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
    cv_.notify_all();
}

void WakeSignal::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = false;
}

bool WakeSignal::IsSet() {
    std::lock_guard<std::mutex> lock(mutex_);
    return set_;
}

bool WakeSignal::WaitReal(std::optional<std::chrono::nanoseconds> timeout,
                          const std::function<bool()>& stop) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto done = [&] { return set_ || stop(); };
    if (timeout)
        cv_.wait_for(lock, *timeout, done);
    else
        cv_.wait(lock, done);
    return set_;
}

void WakeSignal::Poke() {
    // Taking the lock orders the wake-up after any waiter's look at its stop condition.
    { std::lock_guard<std::mutex> lock(mutex_); }
    cv_.notify_all();
}

}  // namespace ptz
