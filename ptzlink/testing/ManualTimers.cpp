/*
 * Keeps the started timers in a map ordered by id and calls their callbacks only from Tick and
 * TickAll, on the caller's thread. Both look a callback up under the mutex and release it before
 * the call, since a callback that calls Start or Stop locks it again.
 */
#include "ptzlink/testing/ManualTimers.h"

namespace ptz::testing {

unsigned ManualTimers::Start(unsigned periodMs, TimerCallback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Ids count up from 1, which leaves 0 free as Tick's request for the earliest timer.
    unsigned id = next_++;
    running_[id] = {periodMs, callback};
    return id;
}

void ManualTimers::Stop(unsigned timerId) {
    std::lock_guard<std::mutex> lock(mutex_);
    running_.erase(timerId);
}

bool ManualTimers::Tick(unsigned id) {
    TimerCallback callback = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = id ? running_.find(id) : running_.begin();
        if (it == running_.end()) return false;
        id = it->first;
        callback = it->second.callback;
    }
    callback(id);
    return true;
}

void ManualTimers::TickAll() {
    // Running() returns a copy, so callbacks may change the map during the loop. A timer started
    // by a callback waits for the next TickAll, and one stopped before its turn is skipped by the
    // lookup below.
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

std::vector<unsigned> ManualTimers::Running() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<unsigned> ids;
    for (const auto& [id, timer] : running_) ids.push_back(id);
    return ids;
}

std::vector<unsigned> ManualTimers::Periods() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<unsigned> periods;
    for (const auto& [id, timer] : running_) periods.push_back(timer.periodMs);
    return periods;
}

unsigned ManualTimers::Period(unsigned id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = running_.find(id);
    return it == running_.end() ? 0 : it->second.periodMs;
}

}  // namespace ptz::testing
