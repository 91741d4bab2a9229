#include "ptzlink/platform/WakeSignal.h"

namespace ptz {

void WakeSignal::Set() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        set_ = true;
    }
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

void WakeSignal::Poke() {
    // Taking the lock orders the poke after any waiter's check of its stop condition.
    { std::lock_guard<std::mutex> lock(mutex_); }
    cv_.notify_all();
}

}  // namespace ptz
