// WakeSignal: a manual-reset event built on the standard library. A thread sets it to cut short
// another thread's timed wait (Clock::WaitMs); it stays set until Reset.
// Thread-safe: every member may be called from any thread.
#pragma once

#include <condition_variable>

#include "ptzlink/platform/AnnotatedMutex.h"
#include "ptzlink/platform/Waitable.h"

namespace ptz {

class WakeSignal final : public Waitable {
  public:
    // Sets the signal and wakes every thread waiting on it.
    void Set();
    // Clears the signal.
    void Reset();
    // True while the signal is set.
    bool IsSet();

    // Waits for the signal; a set signal stays set.
    bool WaitReal(std::optional<std::chrono::nanoseconds> timeout,
                  const std::function<bool()>& stop) override;
    void Poke() override;

  private:
    Mutex mutex_;
    std::condition_variable cv_;
    bool set_ PTZ_GUARDED_BY(mutex_) = false;
};

}  // namespace ptz
