// WireClock: a virtual time for the reply waits of the serial ports and the answer schedule of the
// simulated cameras on pseudo-terminals, for tests. It starts at 0 and moves on only when nothing
// is on its way: every camera on it is idle (its thread waits for input, nothing sent to it waits
// unread, no answer is due), and no port that waits has input. It then jumps to the nearest of the
// waiting ports' deadlines and the cameras' next answers. So an answer due before a port's deadline
// is always read in time and one due after it always misses, however slow the machine is, and a
// silence costs no real time.
// It is separate from the library's Clock (FakeClock and ManualTimers still drive the drivers' own
// waits); install it with WireTimeScope before the cameras start and the ports wait.
// One port that writes while another waits can race with the other's jump; the driver tests have one
// camera at a time on the wire. As a last resort against a hang, a wait that sees nothing move for
// 10 s of real time jumps anyway, and ForcedJumps() counts that.
// Thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "ptzlink/platform/AnnotatedMutex.h"
#include "ptzlink/platform/ReplyClock.h"
#include "ptzlink/testing/Seams.h"
#include "ptzlink/tools/camsim/Timeline.h"

namespace ptz::testing {

class WireClock final : public ReplyClock, public camsim::Timeline {
  public:
    WireClock() = default;
    ~WireClock() override = default;
    WireClock(const WireClock&) = delete;
    WireClock& operator=(const WireClock&) = delete;

    std::int64_t NowUs() override { return nowUs_.load(std::memory_order_acquire); }
    // Polls fd in slices of 1 ms of real time; between slices, jumps the time when nothing is on
    // its way (see the class comment).
    int WaitReadable(int fd, std::int64_t deadlineUs) override PTZ_EXCLUDES(mutex_);
    void Join(camsim::TimelineMember* member) override PTZ_EXCLUDES(mutex_);
    void Leave(camsim::TimelineMember* member) override PTZ_EXCLUDES(mutex_);

    // How many jumps the 10 s real-time fallback made.
    std::int64_t ForcedJumps() const { return forcedJumps_.load(); }

  private:
    struct Waiter {
        int fd;
        std::int64_t deadlineUs;
    };
    // Jumps to the nearest deadline or due answer when nothing is on its way; true when it jumped.
    bool JumpIfQuiet(bool force) PTZ_REQUIRES(mutex_);

    std::atomic<std::int64_t> nowUs_{0};
    std::atomic<std::int64_t> forcedJumps_{0};
    Mutex mutex_;
    std::vector<camsim::TimelineMember*> members_ PTZ_GUARDED_BY(mutex_);
    std::vector<const Waiter*> waiters_ PTZ_GUARDED_BY(mutex_);
};

// Installs a WireClock for the ports (SetReplyClock) and for the cameras started from now on
// (camsim::SetTimeline); both come back at the guard's end. The clock must outlive every camera
// started under the guard.
class WireTimeScope {
  public:
    explicit WireTimeScope(WireClock& clock) : ports_(&clock), cameras_(camsim::SetTimeline(&clock)) {}
    ~WireTimeScope() { camsim::SetTimeline(cameras_); }
    WireTimeScope(const WireTimeScope&) = delete;
    WireTimeScope& operator=(const WireTimeScope&) = delete;

  private:
    ReplyClockScope ports_;
    camsim::Timeline* cameras_;
};

}  // namespace ptz::testing
