/*
 * Covers the process clock and swapping it, timed waits that a WakeSignal can cut short, and a
 * fake clock on which time moves by calls instead of by waiting. In the fake-clock wait cases a
 * second thread blocks in WaitMs while the test thread moves the time or sets the signal.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ptzlink/platform/Clock.h"
#include "ptzlink/platform/WakeSignal.h"
#include "ptzlink/testing/FakeClock.h"
#include "ptzlink/testing/Seams.h"

namespace ptz {
namespace {

using testing::ClockScope;
using testing::FakeClock;

TEST(ClockTest, SetClockSwapsTheProcessClockAndRestoresIt) {
    FakeClock fake;
    EXPECT_EQ(&GetClock(), &SystemClock());
    {
        ClockScope scope(fake);
        EXPECT_EQ(&GetClock(), &fake);
    }
    EXPECT_EQ(&GetClock(), &SystemClock());
}

TEST(ClockTest, SystemClockWaitEndsEarlyWhenSignalled) {
    WakeSignal signal;
    std::int64_t start = SystemClock().NowMs();
    std::thread setter([&] { signal.Set(); });
    // True means signalled, false means timed out. The setter may run before the wait begins, so a
    // signal set early has to count too.
    EXPECT_TRUE(SystemClock().WaitMs(signal, 60000));
    setter.join();
    EXPECT_LT(SystemClock().NowMs() - start, 30000);
    signal.Reset();
    EXPECT_FALSE(SystemClock().WaitMs(signal, 1));
}

TEST(FakeClockTest, SleepAdvancesTimeAndIsRecorded) {
    FakeClock clock;
    clock.SleepMs(1000);
    clock.SleepMs(200);
    EXPECT_EQ(clock.NowMs(), 1200);
    EXPECT_EQ(clock.Sleeps(), (std::vector<std::int64_t>{1000, 200}));
}

TEST(FakeClockTest, WaitEndsOnlyWhenTimeReachesTheDeadline) {
    FakeClock clock;
    WakeSignal signal;
    bool result = true;
    std::thread waiter([&] { result = clock.WaitMs(signal, 10000); });
    // The waiter has to be inside its wait before time moves. An Advance that came first would put
    // its deadline past 10000, and the join would never return.
    ASSERT_TRUE(clock.AwaitWaitEntries(1));
    clock.Advance(9999);
    clock.Advance(1);
    waiter.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(clock.NowMs(), 10000);
}

TEST(FakeClockTest, WaitEndsAtOnceWhenSignalled) {
    FakeClock clock;
    WakeSignal signal;
    bool result = false;
    std::thread waiter([&] { result = clock.WaitMs(signal, 10000); });
    ASSERT_TRUE(clock.AwaitWaitEntries(1));
    signal.Set();
    waiter.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(clock.NowMs(), 0);
}

}  // namespace
}  // namespace ptz
