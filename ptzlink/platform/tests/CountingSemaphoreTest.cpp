/*
 * Covers a counting semaphore with an upper limit: how it counts, what closing does to waiters,
 * and its use as the object of a clock's timed wait.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ptzlink/platform/Clock.h"
#include "ptzlink/platform/CountingSemaphore.h"
#include "ptzlink/testing/FakeClock.h"

namespace ptz {
namespace {

TEST(CountingSemaphoreTest, CountStopsAtTheLimit) {
    CountingSemaphore s(0, 3);
    EXPECT_TRUE(s.Release());
    EXPECT_TRUE(s.Release());
    EXPECT_TRUE(s.Release());
    EXPECT_FALSE(s.Release());
    EXPECT_EQ(s.Count(), 3);
    EXPECT_TRUE(s.TryAcquire());
    EXPECT_TRUE(s.Acquire());
    EXPECT_TRUE(s.TryAcquire());
    EXPECT_FALSE(s.TryAcquire());
}

TEST(CountingSemaphoreTest, CloseEndsABlockedAcquireAndAllLaterOnes) {
    CountingSemaphore s;
    bool result = true;
    // Close may run before or after the waiter blocks; Acquire has to return false in both orders.
    std::thread waiter([&] { result = s.Acquire(); });
    s.Close();
    waiter.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(s.Release());
    EXPECT_FALSE(s.Acquire());
}

TEST(CountingSemaphoreTest, TimedWaitThroughTheClock) {
    testing::FakeClock clock;
    CountingSemaphore s;
    bool got = true;
    std::thread waiter([&] { got = clock.WaitMs(s, 100); });
    ASSERT_TRUE(clock.AwaitWaitEntries(1));
    clock.Advance(100);
    waiter.join();
    EXPECT_FALSE(got);

    std::thread taker([&] { got = clock.WaitMs(s, 100); });
    // The entry count carries on from the first wait, so the second one is awaited as 2.
    ASSERT_TRUE(clock.AwaitWaitEntries(2));
    s.Release();
    taker.join();
    EXPECT_TRUE(got);
    // The successful wait used up the released unit, so the next wait has nothing to take and
    // times out.
    EXPECT_EQ(s.Count(), 0);
    EXPECT_FALSE(SystemClock().WaitMs(s, 1));
}

}  // namespace
}  // namespace ptz
