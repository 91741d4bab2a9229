// WindowlessTimer: periodic timers that need no window, with the callback contract of Win32
// SetTimer(NULL, 0, period, proc): the callback gets the timer's id at every period until the
// timer is stopped.
//
// On Windows the ticks come from SetTimer and arrive only while the thread that started the
// timer dispatches window messages. On POSIX a timer service thread delivers them; no message
// loop is needed; it starts with the first timer and ends when the library's last camera session
// does (EndIdleThread). Tests install their own service and tick it by hand.
//
// Thread-safety: Start and Stop may be called from any thread, also from inside a callback.
#pragma once

namespace ptz {

using TimerCallback = void (*)(unsigned timerId);

class TimerService {
  public:
    virtual ~TimerService() = default;
    // Starts a periodic timer; returns its id (never 0), or 0 when no timer could be made.
    virtual unsigned Start(unsigned periodMs, TimerCallback callback) = 0;
    // Stops a timer; an unknown id or 0 is ignored. A tick already under way may still finish.
    virtual void Stop(unsigned timerId) = 0;
    // A service with a thread of its own (POSIX) ends that thread when no timer runs, and waits
    // for it unless called from a tick; the next Start begins a new one. Others do nothing.
    virtual void EndIdleThread() {}
};

// The process's timer service: the platform's own, or the one installed for tests.
TimerService& Timers();

// Installs a service in place of the platform's (null restores it) and returns the previous one
// (null: the platform's). For tests; not thread-safe against timers that are being started at the
// same moment.
TimerService* SetTimersForTesting(TimerService* service);

// The platform's service.
TimerService& PlatformTimers();

}  // namespace ptz
