#include "ptzlink/platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "ptzlink/platform/Waitable.h"

namespace ptz {
namespace {

class SteadyClock final : public Clock {
  public:
    std::int64_t NowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void SleepMs(std::int64_t ms) override {
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    bool WaitMs(Waitable& object, std::int64_t ms) override {
        if (ms < 0) ms = 0;
        return object.WaitReal(std::chrono::milliseconds(ms), [] { return false; });
    }
};

SteadyClock g_systemClock;
std::atomic<Clock*> g_clock{nullptr};

}  // namespace

Clock& SystemClock() {
    return g_systemClock;
}

Clock& GetClock() {
    Clock* clock = g_clock.load(std::memory_order_acquire);
    return clock ? *clock : g_systemClock;
}

Clock* SetClock(Clock* clock) {
    Clock* previous = g_clock.exchange(clock, std::memory_order_acq_rel);
    return previous ? previous : &g_systemClock;
}

}  // namespace ptz
