#include "ptzlink/testing/FakeClock.h"

#include "ptzlink/platform/WakeSignal.h"

namespace ptz::testing {

void FakeClock::SleepMs(std::int64_t ms) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        sleeps_.push_back(ms);
    }
    if (ms > 0) Advance(ms);
}

bool FakeClock::WaitMs(WakeSignal& signal, std::int64_t ms) {
    const std::int64_t deadline = now_.load() + (ms > 0 ? ms : 0);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++waitEntries_;
        waiting_.insert(&signal);
    }
    entered_.notify_all();
    bool set = signal.WaitReal([&] { return now_.load() >= deadline; });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.erase(waiting_.find(&signal));
    }
    return set;
}

void FakeClock::Advance(std::int64_t ms) {
    now_.fetch_add(ms);
    WakeAll();
}

void FakeClock::WakeAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (WakeSignal* signal : waiting_) signal->Poke();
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
