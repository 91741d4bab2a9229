#include "ptzlink/platform/WakeSignal.h"

namespace ptz {

void WakeSignal::Set() {
    // Notifying under the lock lets a waiter destroy the signal as soon as it wakes.
    MutexLock lock(mutex_);
    set_ = true;
    cv_.notify_all();
}

void WakeSignal::Reset() {
    MutexLock lock(mutex_);
    set_ = false;
}

bool WakeSignal::IsSet() {
    MutexLock lock(mutex_);
    return set_;
}

bool WakeSignal::WaitReal(std::optional<std::chrono::nanoseconds> timeout,
                          const std::function<bool()>& stop) {
    UniqueMutexLock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + timeout.value_or(std::chrono::nanoseconds(0));
    while (!set_ && !stop()) {
        if (!timeout)
            lock.Wait(cv_);
        else if (!lock.WaitUntil(cv_, deadline))
            break;
    }
    return set_;
}

void WakeSignal::Poke() {
    // Taking the lock orders the wake-up after any waiter's look at its stop condition.
    { MutexLock lock(mutex_); }
    cv_.notify_all();
}

}  // namespace ptz
