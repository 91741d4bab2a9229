// The lock that waits on a condition: the mutex is let go while the holder waits or has unlocked,
// and held again when the wait returns or it locks again.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <thread>

#include "ptzlink/platform/AnnotatedMutex.h"

namespace ptz {
namespace {

using namespace std::chrono_literals;

// Whether another thread can take `mutex` now (it lets it go again at once).
bool FreeForOthers(Mutex& mutex) {
    return std::async(std::launch::async,
                      [&] {
                          if (!mutex.try_lock()) return false;
                          mutex.unlock();
                          return true;
                      })
        .get();
}

TEST(UniqueMutexLockTest, AWaitLetsTheMutexGoAndHoldsItAgainWhenItReturns) {
    Mutex mutex;
    std::condition_variable changed;
    bool set = false;
    UniqueMutexLock lock(mutex);
    // The other thread can set the flag only while the waiter has let the mutex go.
    std::thread setter([&] {
        MutexLock other(mutex);
        set = true;
        changed.notify_all();
    });
    // The deadline only keeps a broken lock from hanging the test.
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!set && lock.WaitUntil(changed, giveUp)) {
    }
    EXPECT_TRUE(set);
    EXPECT_FALSE(FreeForOthers(mutex));
    // A deadline that has passed returns at once, the mutex still held.
    EXPECT_FALSE(lock.WaitUntil(changed, std::chrono::steady_clock::now() - 1ms));
    EXPECT_FALSE(FreeForOthers(mutex));
    lock.Unlock();
    setter.join();
}

TEST(UniqueMutexLockTest, UnlockAndLockWithinTheScopeAndTheEndLetsGoOnce) {
    Mutex mutex;
    {
        UniqueMutexLock lock(mutex);
        EXPECT_FALSE(FreeForOthers(mutex));
        lock.Unlock();
        EXPECT_TRUE(FreeForOthers(mutex));
        lock.Lock();
        EXPECT_FALSE(FreeForOthers(mutex));
    }
    EXPECT_TRUE(FreeForOthers(mutex));
    {
        UniqueMutexLock lock(mutex);
        lock.Unlock();
    }  // the scope ends without the mutex, and leaves it free
    EXPECT_TRUE(FreeForOthers(mutex));
}

}  // namespace
}  // namespace ptz
