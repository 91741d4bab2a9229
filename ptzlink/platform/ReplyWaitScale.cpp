/*
 * Multiplies reply waits by a factor read through an atomic pointer at each call, so a newly
 * installed factor affects only later calls.
 */
#include "ptzlink/platform/ReplyWaitScale.h"

#include <atomic>
#include <limits>

namespace ptz {
namespace {

std::atomic<const int*> g_factor{nullptr};

}  // namespace

int ReplyWaitScale() {
    const int* factor = g_factor.load(std::memory_order_acquire);
    // Null, zero and negative factors all give 1, so ScaleReplyWait never divides by zero.
    return factor && *factor > 1 ? *factor : 1;
}

const int* SetReplyWaitScale(const int* factor) {
    return g_factor.exchange(factor, std::memory_order_acq_rel);
}

std::int64_t ScaleReplyWait(std::int64_t ms) {
    const int factor = ReplyWaitScale();
    if (factor == 1 || ms <= 0) return ms;
    constexpr std::int64_t kMost = std::numeric_limits<int>::max();
    // Comparing against the quotient keeps the product from overflowing: with factor 3, an ms
    // above 715827882 gives 2147483647.
    return ms > kMost / factor ? kMost : ms * factor;
}

SerialTimeouts ScaleReadTimeouts(const SerialTimeouts& timeouts) {
    // A zero field stays zero and so keeps its meaning of not used.
    auto scaled = [](std::uint32_t ms) {
        const std::int64_t s = ScaleReplyWait(ms);
        return s > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                             : static_cast<std::uint32_t>(s);
    };
    SerialTimeouts out = timeouts;
    out.readInterval = scaled(timeouts.readInterval);
    out.readTotalMultiplier = scaled(timeouts.readTotalMultiplier);
    out.readTotalConstant = scaled(timeouts.readTotalConstant);
    return out;
}

}  // namespace ptz
