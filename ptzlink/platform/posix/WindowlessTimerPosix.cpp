// The POSIX timer service: one thread that sleeps until the next due timer and calls it.
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <new>
#include <system_error>
#include <thread>

#include "ptzlink/platform/AnnotatedMutex.h"
#include "ptzlink/platform/WindowlessTimer.h"

namespace ptz {
namespace {

using SteadyClock = std::chrono::steady_clock;

class PosixTimerService final : public TimerService {
  public:
    ~PosixTimerService() override { EndThread(); }

    // Ends the service's thread and waits for it; later timers never run. Idempotent.
    void EndThread() {
        std::thread ending;
        {
            MutexLock lock(mutex_);
            quit_ = true;
            timers_.clear();
            ending = std::move(thread_);
        }
        wake_.notify_all();
        if (ending.joinable()) ending.join();
    }

    unsigned Start(unsigned periodMs, TimerCallback callback) override {
        if (!callback) return 0;
        MutexLock lock(mutex_);
        if (quit_) return 0;
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this, generation = generation_] { Run(generation); });
            } catch (const std::system_error&) {
                return 0;  // no thread: no timer
            }
        }
        unsigned id = nextId_++;
        if (nextId_ == 0) nextId_ = 1;
        auto period = std::chrono::milliseconds(periodMs == 0 ? 1 : periodMs);
        timers_[id] = Entry{period, SteadyClock::now() + period, callback};
        wake_.notify_all();
        return id;
    }

    void Stop(unsigned timerId) override {
        MutexLock lock(mutex_);
        timers_.erase(timerId);
    }

    void EndIdleThread() override {
        std::thread ending;
        {
            MutexLock lock(mutex_);
            if (!timers_.empty() || !thread_.joinable()) return;
            ++generation_;  // the running thread sees it and ends; a Start from now on makes a new one
            ending = std::move(thread_);
        }
        wake_.notify_all();
        if (ending.get_id() == std::this_thread::get_id())
            ending.detach();  // called from a tick: the thread ends as that tick returns
        else
            ending.join();
    }

  private:
    struct Entry {
        SteadyClock::duration period;
        SteadyClock::time_point due;
        TimerCallback callback;
    };

    void Run(unsigned generation) {
        pthread_setname_np(pthread_self(), "ptz-timers");
        UniqueMutexLock lock(mutex_);
        while (!quit_ && generation == generation_) {
            if (timers_.empty()) {
                lock.Wait(wake_);
                continue;
            }
            auto next = timers_.begin();
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->second.due < next->second.due) next = it;
            if (SteadyClock::now() < next->second.due) {
                // A copy: the timer may be stopped (and its entry erased) during the wait.
                const SteadyClock::time_point due = next->second.due;
                lock.WaitUntil(wake_, due);
                continue;
            }
            unsigned id = next->first;
            TimerCallback callback = next->second.callback;
            next->second.due += next->second.period;
            if (next->second.due < SteadyClock::now())
                next->second.due = SteadyClock::now() + next->second.period;
            // The callback may start or stop timers: it runs without the lock.
            lock.Unlock();
            callback(id);
            lock.Lock();
        }
    }

    Mutex mutex_;
    std::condition_variable wake_;  // notified under or after mutex_ when timers_ or quit_ change
    std::map<unsigned, Entry> timers_ PTZ_GUARDED_BY(mutex_);
    unsigned nextId_ PTZ_GUARDED_BY(mutex_) = 1;
    bool quit_ PTZ_GUARDED_BY(mutex_) = false;
    // The thread started in generation g runs while this is g.
    unsigned generation_ PTZ_GUARDED_BY(mutex_) = 0;
    std::thread thread_ PTZ_GUARDED_BY(mutex_);
};

PosixTimerService* g_service = nullptr;
// The service lives in static storage, not on the heap, so that nothing is left allocated once the
// library is unloaded.
alignas(PosixTimerService) unsigned char g_serviceStorage[sizeof(PosixTimerService)];

// The service object is never destroyed: drivers that go during the process's exit or the
// library's unload still stop their timers. Its thread, though, must end before the library's code
// is unmapped (a thread left sleeping in it crashes when it wakes after dlclose). This object is
// constructed before every other static object of the library and so destroyed after all of them,
// the registry and its drivers included, and ends the thread then.
struct ServiceThreadEnd {
    ~ServiceThreadEnd() {
        if (g_service) g_service->EndThread();
    }
};
__attribute__((init_priority(101))) ServiceThreadEnd g_serviceThreadEnd;

}  // namespace

TimerService& PlatformTimers() {
    static auto* service = g_service = new (g_serviceStorage) PosixTimerService;
    return *service;
}

}  // namespace ptz
