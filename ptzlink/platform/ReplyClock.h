// ReplyClock: the time in which the serial ports wait for replies (their read time-outs and their
// waits for input). Unless a test installs its own with SetReplyClock, there is none, and the ports
// wait on the machine's monotonic clock with poll, as they always have. A test that talks to
// simulated cameras installs a clock whose time passes only when nothing is on its way between a
// port and a camera (see ptzlink/testing/WireClock.h), so that a busy machine cannot make a reply
// miss its time-out or make a late one arrive in time.
// The POSIX serial ports use it; the Windows ports and the network transports keep the real clock.
// Thread-safe: the installed clock is read with one atomic load.
#pragma once

#include <cstdint>

namespace ptz {

class ReplyClock {
  public:
    virtual ~ReplyClock() = default;

    // Microseconds of this clock since a fixed start; never decreases.
    virtual std::int64_t NowUs() = 0;
    // Waits until the POSIX descriptor `fd` reports an event (input, hang-up, error) or this clock
    // reaches `deadlineUs` (kNoDeadline: no limit). Returns the events as poll() gives them, 0
    // when the deadline came first, and -1 when the wait failed (errno says why; EINTR: try again).
    virtual int WaitReadable(int fd, std::int64_t deadlineUs) = 0;

    static constexpr std::int64_t kNoDeadline = INT64_MAX;
};

// The installed clock, or null when the ports use the real one.
ReplyClock* InstalledReplyClock();
// Installs `clock` (nullptr: back to the real clock) and returns what was installed before. The
// caller keeps ownership; install it before the ports that use it wait, and keep it while they do.
ReplyClock* SetReplyClock(ReplyClock* clock);

}  // namespace ptz
