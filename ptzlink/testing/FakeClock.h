// FakeClock: a clock for tests. Time stands still until a test advances it, except that SleepMs
// moves it forward by the time slept (so a sleeping thread returns at once) and records the sleep.
// A thread blocked in WaitMs wakes when its object becomes ready or when the test advances the time
// past its deadline. With SetAutoAdvanceWaits(true) (or kWaitsPassAtOnce) a wait whose object is
// not ready at once moves the time to its deadline and times out immediately instead, for code that
// polls with short waits or whose fixed waits a test only counts.
// Thread-safe.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "ptzlink/platform/Clock.h"

namespace ptz::testing {

class FakeClock final : public Clock {
  public:
    enum WaitMode { kWaitsBlock, kWaitsPassAtOnce };
    explicit FakeClock(WaitMode mode = kWaitsBlock) : autoAdvanceWaits_(mode == kWaitsPassAtOnce) {}

    std::int64_t NowMs() override { return now_.load(); }
    void SleepMs(std::int64_t ms) override;
    bool WaitMs(Waitable& object, std::int64_t ms) override;

    // Moves the time forward by `ms` and wakes the waits whose deadline has come.
    void Advance(std::int64_t ms);
    // See the class comment.
    void SetAutoAdvanceWaits(bool on) { autoAdvanceWaits_ = on; }
    // Every SleepMs duration so far, in call order.
    std::vector<std::int64_t> Sleeps();
    // The fixed waits longer than 1 millisecond since the last ClearWaits, in call order: each
    // SleepMs, and each WaitMs that timed out, by the length asked for.
    std::vector<std::int64_t> Waits();
    void ClearWaits();
    // How many WaitMs calls asking for exactly `ms` have timed out so far.
    std::int64_t TimedOutWaits(std::int64_t ms);
    // Blocks (in real time, at most `limit`) until TimedOutWaits(ms) >= count. Returns whether it
    // got there.
    bool AwaitTimedOutWaits(std::int64_t ms, std::int64_t count,
                            std::chrono::milliseconds limit = std::chrono::seconds(20));
    // How many times any thread has entered WaitMs.
    std::int64_t WaitEntries();
    // Blocks (in real time, at most `limit`) until WaitEntries() >= count. Returns whether it got there.
    bool AwaitWaitEntries(std::int64_t count, std::chrono::milliseconds limit = std::chrono::seconds(20));

  private:
    void WakeAll();
    void RecordFixedWait(std::int64_t ms, bool timedOutWait);

    std::atomic<std::int64_t> now_{0};
    std::atomic<bool> autoAdvanceWaits_{false};
    std::mutex mutex_;  // guards the fields below
    std::condition_variable changed_;
    std::vector<std::int64_t> sleeps_;
    std::vector<std::int64_t> waits_;
    std::map<std::int64_t, std::int64_t> timedOut_;  // wait length -> how many timed out
    std::int64_t waitEntries_ = 0;
    std::multiset<Waitable*> waiting_;
};

}  // namespace ptz::testing
