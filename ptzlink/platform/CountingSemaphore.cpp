#include "ptzlink/platform/CountingSemaphore.h"

namespace ptz {

bool CountingSemaphore::Release() {
    MutexLock lock(mutex_);
    if (closed_ || count_ >= maximum_) return false;
    ++count_;
    cv_.notify_one();
    return true;
}

bool CountingSemaphore::Acquire() {
    return WaitReal(std::nullopt, [] { return false; });
}

bool CountingSemaphore::TryAcquire() {
    MutexLock lock(mutex_);
    if (closed_ || count_ == 0) return false;
    --count_;
    return true;
}

void CountingSemaphore::Close() {
    MutexLock lock(mutex_);
    closed_ = true;
    cv_.notify_all();
}

bool CountingSemaphore::IsClosed() {
    MutexLock lock(mutex_);
    return closed_;
}

int CountingSemaphore::Count() {
    MutexLock lock(mutex_);
    return count_;
}

bool CountingSemaphore::WaitReal(std::optional<std::chrono::nanoseconds> timeout,
                                 const std::function<bool()>& stop) {
    UniqueMutexLock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + timeout.value_or(std::chrono::nanoseconds(0));
    while (!closed_ && count_ == 0 && !stop()) {
        if (!timeout)
            lock.Wait(cv_);
        else if (!lock.WaitUntil(cv_, deadline))
            break;
    }
    if (closed_ || count_ == 0) return false;
    --count_;
    return true;
}

void CountingSemaphore::Poke() {
    { MutexLock lock(mutex_); }
    cv_.notify_all();
}

}  // namespace ptz
