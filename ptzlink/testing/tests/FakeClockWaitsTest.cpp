// The fake clock's record of fixed waits, in the mode where waits pass at once.
#include <gtest/gtest.h>

#include <thread>

#include "ptzlink/platform/WakeSignal.h"
#include "ptzlink/testing/FakeClock.h"

namespace ptz::testing {
namespace {

TEST(FakeClockWaitsTest, FixedWaitsPassAtOnceAndAreRecordedByLength) {
    FakeClock clock(FakeClock::kWaitsPassAtOnce);
    WakeSignal signal;
    clock.SleepMs(40);
    EXPECT_FALSE(clock.WaitMs(signal, 1));    // counted as timed out, too short to be listed
    EXPECT_FALSE(clock.WaitMs(signal, 250));  // the time moves to its deadline
    signal.Set();
    EXPECT_TRUE(clock.WaitMs(signal, 500));  // ready: neither listed nor counted
    clock.SleepMs(1);
    EXPECT_EQ(clock.NowMs(), 40 + 1 + 250 + 1);
    EXPECT_EQ(clock.Waits(), (std::vector<std::int64_t>{40, 250}));
    EXPECT_EQ(clock.Sleeps(), (std::vector<std::int64_t>{40, 1}));
    EXPECT_EQ(clock.TimedOutWaits(1), 1);
    EXPECT_EQ(clock.TimedOutWaits(250), 1);
    EXPECT_EQ(clock.TimedOutWaits(500), 0);
    clock.ClearWaits();
    EXPECT_TRUE(clock.Waits().empty());
    EXPECT_EQ(clock.TimedOutWaits(1), 1) << "the counts stay";
}

TEST(FakeClockWaitsTest, AnotherThreadsTimedOutWaitEndsTheAwait) {
    FakeClock clock(FakeClock::kWaitsPassAtOnce);
    WakeSignal signal;
    std::thread worker([&] { clock.WaitMs(signal, 1); });
    EXPECT_TRUE(clock.AwaitTimedOutWaits(1, 1));
    worker.join();
    EXPECT_FALSE(clock.AwaitTimedOutWaits(1, 2, std::chrono::milliseconds(1)));
}

}  // namespace
}  // namespace ptz::testing
