/*
 * Keeps one process-wide, unowned timeline pointer in an atomic, so threads can read it while
 * another swaps it.
 */
#include "ptzlink/tools/camsim/Timeline.h"

#include <atomic>

namespace camsim {
namespace {

std::atomic<Timeline*> g_timeline{nullptr};

}  // namespace

Timeline* CurrentTimeline() {
    return g_timeline.load(std::memory_order_acquire);
}

Timeline* SetTimeline(Timeline* timeline) {
    return g_timeline.exchange(timeline, std::memory_order_acq_rel);
}

}  // namespace camsim
