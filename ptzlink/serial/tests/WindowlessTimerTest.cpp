// The platform's window-less timers: periodic ticks with the timer's id, on a thread that needs
// no message loop, stoppable from outside and from inside a tick.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ptzlink/platform/WindowlessTimer.h"

namespace ptz {
namespace {

using namespace std::chrono_literals;

std::atomic<unsigned> g_lastId{0};
std::atomic<int> g_ticks{0};
std::atomic<int> g_selfStopping{0};

void Count(unsigned id) {
    g_lastId = id;
    ++g_ticks;
}

void StopItself(unsigned id) {
    ++g_selfStopping;
    Timers().Stop(id);
}

template <class F>
bool Eventually(F done) {
    for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(1ms);
    return done();
}

TEST(WindowlessTimer, TicksWithItsIdUntilStopped) {
    TimerService& timers = PlatformTimers();
    const unsigned id = timers.Start(5, &Count);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(Eventually([] { return g_ticks >= 3; }));
    EXPECT_EQ(g_lastId, id);
    timers.Stop(id);
    std::this_thread::sleep_for(20ms);  // a tick under way may still finish
    const int after = g_ticks;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(g_ticks, after);
    timers.Stop(id);  // unknown ids are ignored
    timers.Stop(0);
    EXPECT_EQ(timers.Start(5, nullptr), 0u);
}

TEST(WindowlessTimer, ATickMayStopItsOwnTimer) {
    TimerService& timers = PlatformTimers();
    const unsigned a = timers.Start(3, &StopItself);
    const unsigned b = timers.Start(3, &StopItself);
    EXPECT_NE(a, b);
    ASSERT_TRUE(Eventually([] { return g_selfStopping >= 2; }));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(g_selfStopping, 2);
}

TEST(WindowlessTimer, TestsCanInstallTheirOwnService) {
    struct Fixed final : TimerService {
        unsigned Start(unsigned, TimerCallback) override { return 77; }
        void Stop(unsigned) override {}
    } fixed;
    SetTimersForTesting(&fixed);
    EXPECT_EQ(Timers().Start(300, &Count), 77u);
    SetTimersForTesting(nullptr);
    EXPECT_EQ(&Timers(), &PlatformTimers());
}

}  // namespace
}  // namespace ptz
