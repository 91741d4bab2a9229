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

void SetTimersForTesting(TimerService* service) {
    g_testTimers.store(service);
}

}  // namespace ptz
