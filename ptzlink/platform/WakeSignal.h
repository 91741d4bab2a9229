// WakeSignal: a manual-reset event built on the standard library. A thread sets it to cut short
// another thread's timed wait (Clock::WaitMs); it stays set until Reset.
// Thread-safe: every member may be called from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ptz {

class WakeSignal {
  public:
    // Sets the signal and wakes every thread waiting on it.
    void Set();
    // Clears the signal.
    void Reset();
    // True while the signal is set.
    bool IsSet();
    // Wakes the waiters so that they look at their stop conditions again; the signal stays as it is.
    void Poke();

    // Waits in real time until the signal is set, `stop()` returns true, or `timeout` has passed.
    // `stop` is evaluated with the signal's lock held. Returns whether the signal is set.
    template <class Stop>
    bool WaitReal(std::chrono::nanoseconds timeout, Stop stop) {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait_for(lock, timeout, [&] { return set_ || stop(); });
        return set_;
    }

    // Waits in real time without a time limit until the signal is set or `stop()` returns true.
    template <class Stop>
    bool WaitReal(Stop stop) {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [&] { return set_ || stop(); });
        return set_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool set_ = false;
};

}  // namespace ptz
