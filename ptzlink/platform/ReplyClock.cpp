/*
 * Holds one atomic pointer, null until a clock is installed; the acquire load pairs with the
 * exchange's release, so a reader sees what the installing thread wrote before.
 */
#include "ptzlink/platform/ReplyClock.h"

#include <atomic>

namespace ptz {
namespace {

std::atomic<ReplyClock*> g_replyClock{nullptr};

}  // namespace

ReplyClock* InstalledReplyClock() {
    return g_replyClock.load(std::memory_order_acquire);
}

ReplyClock* SetReplyClock(ReplyClock* clock) {
    return g_replyClock.exchange(clock, std::memory_order_acq_rel);
}

}  // namespace ptz
