// CountingSemaphore: a semaphore with an upper limit on its count, built on the standard library.
// A release that would pass the limit adds nothing and reports false. Close() makes every present
// and future wait return at once without a count, so that a thread blocked on it can be stopped.
// Thread-safe.
#pragma once

#include <condition_variable>

#include "ptzlink/platform/AnnotatedMutex.h"
#include "ptzlink/platform/Waitable.h"

namespace ptz {

class CountingSemaphore final : public Waitable {
  public:
    explicit CountingSemaphore(int initial = 0, int maximum = 1024) : count_(initial), maximum_(maximum) {}

    // Adds one count and wakes a waiter. False (nothing added) when the count is at its limit or the
    // semaphore is closed.
    bool Release();
    // Blocks without time limit until a count can be taken; false when the semaphore is closed.
    bool Acquire();
    // Takes a count when one is there; never blocks.
    bool TryAcquire();
    // Ends all waits for good; later Acquire calls return false at once.
    void Close();
    bool IsClosed();
    // The count now (for tests and diagnostics).
    int Count();

    // Takes a count (true) or returns false when closed, stopped or timed out.
    bool WaitReal(std::optional<std::chrono::nanoseconds> timeout,
                  const std::function<bool()>& stop) override;
    void Poke() override;

  private:
    Mutex mutex_;
    std::condition_variable cv_;
    int count_ PTZ_GUARDED_BY(mutex_);
    const int maximum_;
    bool closed_ PTZ_GUARDED_BY(mutex_) = false;
};

}  // namespace ptz
