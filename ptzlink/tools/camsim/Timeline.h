// Timeline: the time in which simulated cameras schedule their answers (a reply's delay, the late
// fault, a reply shaper's delay). Unless a test installs one with SetTimeline, the cameras use the
// machine's monotonic clock. A camera on a pseudo-terminal that starts while a timeline is
// installed joins it, and leaves it when it stops; the timeline may then ask it whether it is idle
// and when its next answer is due, and move its time on only when every camera is idle (see
// ptzlink/testing/WireClock.h). Motion and the times of the received bytes stay on the machine's
// clock.
// Thread-safe.
#pragma once

#include <cstdint>
#include <optional>

namespace camsim {

// What a camera on a timeline reports about its answers.
struct AnswerSchedule {
    // Its thread waits for input, no byte sent to it waits unread, and no answer is due by now.
    bool idle = true;
    // When its next answer is due, in the timeline's microseconds; none when nothing is scheduled.
    std::optional<std::int64_t> nextDueUs;
};

class TimelineMember {
  public:
    // Called with the timeline's own lock held; must not call back into the timeline except NowUs.
    virtual AnswerSchedule Schedule() = 0;

  protected:
    ~TimelineMember() = default;
};

class Timeline {
  public:
    virtual ~Timeline() = default;
    // Microseconds since the timeline's start; never decreases. Lock-free: a camera reads it with
    // its own lock held.
    virtual std::int64_t NowUs() = 0;
    // A camera starts and stops answering on this timeline; after Leave returns, the timeline no
    // longer calls it.
    virtual void Join(TimelineMember* member) = 0;
    virtual void Leave(TimelineMember* member) = 0;
};

// The installed timeline, or null for the machine's clock.
Timeline* CurrentTimeline();
// Installs `timeline` for the cameras started from now on (nullptr: the machine's clock) and
// returns the one installed before. The caller keeps ownership and keeps it while cameras use it.
Timeline* SetTimeline(Timeline* timeline);

}  // namespace camsim
