// Clock: the time source behind every fixed wait of the library (the start-up and shutdown sleeps,
// the refresh period, the drivers' polling sleeps). The process has one current clock: the system
// clock, unless a test installs its own with SetClock.
// Thread-safe: every member may be called from any thread.
#pragma once

#include <cstdint>

namespace ptz {

class Waitable;

class Clock {
  public:
    virtual ~Clock() = default;

    // Milliseconds since a fixed, arbitrary start; never decreases.
    virtual std::int64_t NowMs() = 0;
    // Blocks the calling thread for `ms` milliseconds of this clock; returns at once when ms <= 0.
    virtual void SleepMs(std::int64_t ms) = 0;
    // Blocks until `object` is ready (a signal set, a semaphore count taken) or `ms` milliseconds of
    // this clock have passed, whichever comes first. Returns true when the object was ready.
    virtual bool WaitMs(Waitable& object, std::int64_t ms) = 0;
};

// The clock that the library uses now.
Clock& GetClock();
// The real monotonic clock of the machine.
Clock& SystemClock();
// Makes `clock` the current clock (nullptr restores the system clock) and returns the previous one.
// The caller keeps ownership; swap clocks only while no library thread is waiting on the old one.
Clock* SetClock(Clock* clock);

}  // namespace ptz
