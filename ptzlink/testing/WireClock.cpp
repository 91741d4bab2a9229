/*
 * Lets the waiting threads themselves move the virtual time; the clock has no thread of its own.
 * Each WaitReadable enters its descriptor and deadline in waiters_, polls in short real slices and
 * after an empty one asks JumpIfQuiet to advance. The time is stored only there, under mutex_, so
 * it stands still while a waiter compares it with its deadline.
 */
#include "ptzlink/testing/WireClock.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace ptz::testing {
namespace {

constexpr int kSliceMs = 1;
constexpr auto kForceAfter = std::chrono::seconds(10);

bool HasEvent(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && p.revents != 0;
}

}  // namespace

int WireClock::WaitReadable(int fd, std::int64_t deadlineUs) {
    // The list holds a pointer to this stack object, so every way out of the loop must pass the
    // erase below.
    const Waiter self{fd, deadlineUs};
    {
        MutexLock lock(mutex_);
        waiters_.push_back(&self);
    }
    auto lastMove = std::chrono::steady_clock::now();
    std::int64_t seenUs = NowUs();
    int result = 0;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int r = poll(&p, 1, kSliceMs);
        if (r < 0 && errno != EINTR) {
            result = -1;
            break;
        }
        // poll reports a hang-up or error even though only POLLIN was asked for, so these end the
        // wait too.
        if (r > 0 && p.revents != 0) {
            result = p.revents;
            break;
        }
        MutexLock lock(mutex_);
        if (NowUs() >= deadlineUs) break;
        const auto now = std::chrono::steady_clock::now();
        // Another waiter's jump counts as movement and restarts the real-time count.
        if (NowUs() != seenUs) {
            seenUs = NowUs();
            lastMove = now;
        }
        if (JumpIfQuiet(now - lastMove >= kForceAfter)) lastMove = now;
    }
    // Taking the lock and erasing may change errno, which a caller needs after -1.
    const int error = errno;
    {
        MutexLock lock(mutex_);
        waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &self));
    }
    errno = error;
    return result;
}

bool WireClock::JumpIfQuiet(bool force) {
    const std::int64_t now = NowUs();
    std::int64_t target = kNoDeadline;
    // The cameras first: one that is idle now sends nothing before the time moves, so input that
    // is not at a port yet cannot turn up after the ports were looked at.
    for (camsim::TimelineMember* member : members_) {
        const camsim::AnswerSchedule schedule = member->Schedule();
        if (!schedule.idle && !force) return false;
        // Only times after now qualify, so the clock never runs backwards. With an answer due at
        // 41000 and a deadline at 40000, it goes to 40000 first.
        if (schedule.nextDueUs && *schedule.nextDueUs > now) target = std::min(target, *schedule.nextDueUs);
    }
    for (const Waiter* waiter : waiters_) {
        if (!force && HasEvent(waiter->fd)) return false;
        if (waiter->deadlineUs > now) target = std::min(target, waiter->deadlineUs);
    }
    if (target == kNoDeadline) return false;
    nowUs_.store(target, std::memory_order_release);
    if (force) ++forcedJumps_;
    return true;
}

void WireClock::Join(camsim::TimelineMember* member) {
    MutexLock lock(mutex_);
    if (std::find(members_.begin(), members_.end(), member) == members_.end()) members_.push_back(member);
}

void WireClock::Leave(camsim::TimelineMember* member) {
    MutexLock lock(mutex_);
    members_.erase(std::remove(members_.begin(), members_.end(), member), members_.end());
}

}  // namespace ptz::testing
