// Waitable: something a thread can block on until it becomes ready (a set signal, a semaphore count).
// Clock::WaitMs blocks on one with a time limit measured by the clock.
// Thread-safe.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace ptz {

class Waitable {
  public:
    // Blocks in real time until the object is ready (and takes it, for an object that is consumed),
    // `stop()` returns true, or `timeout` (when given) has passed. `stop` runs with the object's lock
    // held. Returns true when the object was ready.
    virtual bool WaitReal(std::optional<std::chrono::nanoseconds> timeout,
                          const std::function<bool()>& stop) = 0;
    // Wakes every waiter so that it looks at its stop condition again.
    virtual void Poke() = 0;

  protected:
    ~Waitable() = default;
};

}  // namespace ptz
