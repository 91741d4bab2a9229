#include "ptzlink/platform/Clock.h"

#include <atomic>
#include <chrono>
#include <new>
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

std::atomic<Clock*> g_clock{nullptr};

}  // namespace

// Never destroyed (built in static storage, no destructor runs): the registry, built when the library is
// loaded and destroyed after this file's objects, still stops its refresh thread through the clock while the
// library unloads.
Clock& SystemClock() {
    alignas(SteadyClock) static unsigned char storage[sizeof(SteadyClock)];
    static SteadyClock* const clock = new (storage) SteadyClock;
    return *clock;
}

Clock& GetClock() {
    Clock* clock = g_clock.load(std::memory_order_acquire);
    return clock ? *clock : SystemClock();
}

Clock* SetClock(Clock* clock) {
    Clock* previous = g_clock.exchange(clock, std::memory_order_acq_rel);
    return previous ? previous : &SystemClock();
}

}  // namespace ptz
