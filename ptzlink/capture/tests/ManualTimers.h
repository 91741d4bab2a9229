// ManualTimers: a timer service for tests. Nothing ticks by itself; the test fires the timers.
// Installs itself for its lifetime. Thread-safe.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "ptzlink/platform/WindowlessTimer.h"

namespace ptz::testing {

class ManualTimers final : public TimerService {
  public:
    ManualTimers() { SetTimersForTesting(this); }
    ~ManualTimers() override { SetTimersForTesting(nullptr); }
    ManualTimers(const ManualTimers&) = delete;
    ManualTimers& operator=(const ManualTimers&) = delete;

    unsigned Start(unsigned periodMs, TimerCallback callback) override {
        std::lock_guard<std::mutex> lock(mutex_);
        unsigned id = next_++;
        running_[id] = {periodMs, callback};
        return id;
    }
    void Stop(unsigned timerId) override {
        std::lock_guard<std::mutex> lock(mutex_);
        running_.erase(timerId);
    }

    // Fires every running timer once, in id order.
    void TickAll() {
        for (unsigned id : Running()) {
            TimerCallback callback = nullptr;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = running_.find(id);
                if (it != running_.end()) callback = it->second.callback;
            }
            if (callback) callback(id);
        }
    }
    // Ids of the running timers.
    std::vector<unsigned> Running() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<unsigned> ids;
        for (const auto& [id, timer] : running_) ids.push_back(id);
        return ids;
    }
    // The period of a running timer, 0 when it does not run.
    unsigned Period(unsigned id) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = running_.find(id);
        return it == running_.end() ? 0 : it->second.periodMs;
    }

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
