/*
 * Keeps a virtual time in an atomic counter that waiting threads follow. WaitMs registers its
 * object and then really waits on it, while Advance changes the time first and pokes the
 * registered objects afterwards, so that a woken wait compares its deadline with the new time.
 * Sleeps, waits and timeouts are recorded under one mutex, which the Await methods share with
 * changed_ to block a test until a count is reached.
 */
#include "ptzlink/testing/FakeClock.h"

#include "ptzlink/platform/Waitable.h"

namespace ptz::testing {

void FakeClock::SleepMs(std::int64_t ms) {
    {
        // The inner scope ends the lock early because RecordFixedWait and Advance take the same
        // non-recursive mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        sleeps_.push_back(ms);
    }
    RecordFixedWait(ms, false);
    if (ms > 0) Advance(ms);
}

bool FakeClock::WaitMs(Waitable& object, std::int64_t ms) {
    const std::int64_t asked = ms;
    if (ms < 0) ms = 0;
    // At time 100 a wait of 50 gets deadline 150; a wait of -5 gets deadline 100 but is still
    // counted under -5.
    const std::int64_t deadline = now_.load() + ms;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++waitEntries_;
        // Registered before the real wait, so that a later Advance pokes the object; an earlier
        // one already shows in now_, which the deadline test reads.
        waiting_.insert(&object);
    }
    changed_.notify_all();
    bool ready;
    if (autoAdvanceWaits_) {
        ready = object.WaitReal(std::chrono::nanoseconds(0), [] { return true; });
        if (!ready) {
            // Another thread may have moved the time meanwhile, so only the remainder up to the
            // deadline is added.
            std::int64_t now = now_.load();
            if (deadline > now) Advance(deadline - now);
        }
    } else {
        ready = object.WaitReal(std::nullopt, [&] { return now_.load() >= deadline; });
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Erasing by iterator drops a single entry; erasing by value would also unregister other
        // threads waiting on the same object.
        waiting_.erase(waiting_.find(&object));
    }
    if (!ready) RecordFixedWait(asked, true);
    return ready;
}

void FakeClock::RecordFixedWait(std::int64_t ms, bool timedOutWait) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ms > 1) waits_.push_back(ms);
        if (timedOutWait) ++timedOut_[ms];
    }
    if (timedOutWait) changed_.notify_all();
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

std::vector<std::int64_t> FakeClock::Waits() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waits_;
}

void FakeClock::ClearWaits() {
    std::lock_guard<std::mutex> lock(mutex_);
    waits_.clear();
}

std::int64_t FakeClock::TimedOutWaits(std::int64_t ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = timedOut_.find(ms);
    return it == timedOut_.end() ? 0 : it->second;
}

bool FakeClock::AwaitTimedOutWaits(std::int64_t ms, std::int64_t count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return timedOut_[ms] >= count; });
}

std::int64_t FakeClock::WaitEntries() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waitEntries_;
}

bool FakeClock::AwaitWaitEntries(std::int64_t count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return waitEntries_ >= count; });
}

}  // namespace ptz::testing
