// ManualTimers: a timer service for tests. Nothing ticks by itself; the test fires the timers.
// Install it with a TimersScope or an Environment. Thread-safe; a tick's callback runs without the
// lock, so it may start and stop timers.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "ptzlink/platform/WindowlessTimer.h"

namespace ptz::testing {

class ManualTimers final : public TimerService {
  public:
    ManualTimers() = default;
    ManualTimers(const ManualTimers&) = delete;
    ManualTimers& operator=(const ManualTimers&) = delete;

    unsigned Start(unsigned periodMs, TimerCallback callback) override;
    void Stop(unsigned timerId) override;

    // Ticks one timer (the one started earliest when id is 0); false when none runs.
    bool Tick(unsigned id = 0);
    // Fires every running timer once, in id order.
    void TickAll();
    // Ids of the running timers, in id order.
    std::vector<unsigned> Running();
    // Periods of the running timers, in id order.
    std::vector<unsigned> Periods();
    // The period of a running timer, 0 when it does not run.
    unsigned Period(unsigned id);

  private:
    struct Timer {
        unsigned periodMs;
        TimerCallback callback;
    };
    std::mutex mutex_;  // guards the fields below
    std::map<unsigned, Timer> running_;
    unsigned next_ = 1;
};

}  // namespace ptz::testing
