/*
 * Hands out the installed test service if there is one, otherwise the platform's, through one
 * atomic pointer.
 */
#include "ptzlink/platform/WindowlessTimer.h"

#include <atomic>

namespace ptz {
namespace {
std::atomic<TimerService*> g_testTimers{nullptr};
}

TimerService& Timers() {
    TimerService* t = g_testTimers.load();
    return t ? *t : PlatformTimers();
}

TimerService* SetTimersForTesting(TimerService* service) {
    return g_testTimers.exchange(service);
}

}  // namespace ptz
