#include "ptzlink/testing/FakeClock.h"

#include "ptzlink/platform/Waitable.h"

namespace ptz::testing {

void FakeClock::SleepMs(std::int64_t ms) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        sleeps_.push_back(ms);
    }
    if (ms > 0) Advance(ms);
}

bool FakeClock::WaitMs(Waitable& object, std::int64_t ms) {
    if (ms < 0) ms = 0;
    const std::int64_t deadline = now_.load() + ms;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++waitEntries_;
        waiting_.insert(&object);
    }
    entered_.notify_all();
    bool ready;
    if (autoAdvanceWaits_) {
        ready = object.WaitReal(std::chrono::nanoseconds(0), [] { return true; });
        if (!ready) {
            std::int64_t now = now_.load();
            if (deadline > now) Advance(deadline - now);
        }
    } else {
        ready = object.WaitReal(std::nullopt, [&] { return now_.load() >= deadline; });
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.erase(waiting_.find(&object));
    }
    return ready;
}

void FakeClock::Advance(std::int64_t ms) {
    now_.fetch_add(ms);
    WakeAll();
}

void FakeClock::WakeAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Waitable* object : waiting_) object->Poke();
}

std::vector<std::int64_t> FakeClock::Sleeps() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sleeps_;
}

std::int64_t FakeClock::WaitEntries() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waitEntries_;
}

bool FakeClock::AwaitWaitEntries(std::int64_t count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return entered_.wait_for(lock, limit, [&] { return waitEntries_ >= count; });
}

}  // namespace ptz::testing
