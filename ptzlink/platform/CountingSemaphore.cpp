/*
 * Guards a count with one mutex and wakes waiting threads through a condition variable. Acquire is
 * WaitReal without a time limit or stop condition.
 */
#include "ptzlink/platform/CountingSemaphore.h"

namespace ptz {

bool CountingSemaphore::Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_ || count_ >= maximum_) return false;
    ++count_;
    cv_.notify_one();
    return true;
}

bool CountingSemaphore::Acquire() {
    return WaitReal(std::nullopt, [] { return false; });
}

bool CountingSemaphore::TryAcquire() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_ || count_ == 0) return false;
    --count_;
    return true;
}

void CountingSemaphore::Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    cv_.notify_all();
}

bool CountingSemaphore::IsClosed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return closed_;
}

int CountingSemaphore::Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
}

bool CountingSemaphore::WaitReal(std::optional<std::chrono::nanoseconds> timeout,
                                 const std::function<bool()>& stop) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto done = [&] { return closed_ || count_ > 0 || stop(); };
    if (timeout)
        cv_.wait_for(lock, *timeout, done);
    else
        cv_.wait(lock, done);
    // Looks at the count, not at why the wait ended: a count that is there is taken even after a
    // stop or timeout, but not after Close.
    if (closed_ || count_ == 0) return false;
    --count_;
    return true;
}

// Passing through the mutex first means that a waiter which has just seen stop() as false is
// already asleep, so it cannot miss the notification.
void CountingSemaphore::Poke() {
    { std::lock_guard<std::mutex> lock(mutex_); }
    cv_.notify_all();
}

}  // namespace ptz
