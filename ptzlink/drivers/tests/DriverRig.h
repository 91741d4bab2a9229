// Test support for the drivers against simulated cameras: a clock that records its fixed waits
// and lets them pass at once, timers ticked by hand, and a folder whose configuration maps camera
// numbers to simulated ports.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ptzlink/platform/Clock.h"
#include "ptzlink/platform/Waitable.h"
#include "ptzlink/platform/WindowlessTimer.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/SimulatedCamera.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace ptz::testing {

using Bytes = std::vector<uint8_t>;

// Fixed waits (SleepMs, and WaitMs on an object that is not ready) return at once; the time moves
// on by their length and each one longer than 1 millisecond is recorded. A 1-millisecond wait that
// finds nothing is how a VISCA worker ends a command (it discards what piled up): those are counted,
// so that a test can wait until the worker is idle again.
class RecordingClock final : public Clock {
  public:
    std::int64_t NowMs() override { return now_.load(); }
    void SleepMs(std::int64_t ms) override { Record(ms); }
    bool WaitMs(Waitable& object, std::int64_t ms) override {
        if (object.WaitReal(std::chrono::nanoseconds(0), [] { return true; })) return true;
        Record(ms);
        if (ms == 1) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++idle_;
            idleChanged_.notify_all();
        }
        return false;
    }
    // How many commands the VISCA workers have ended so far.
    std::int64_t Idle() {
        std::lock_guard<std::mutex> lock(mutex_);
        return idle_;
    }
    // Waits (in real time, at most 10 s) until Idle() passes `count`.
    bool AwaitIdleAfter(std::int64_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return idleChanged_.wait_for(lock, std::chrono::seconds(10), [&] { return idle_ > count; });
    }
    std::vector<std::int64_t> Waits() {
        std::lock_guard<std::mutex> lock(mutex_);
        return waits_;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        waits_.clear();
    }

  private:
    void Record(std::int64_t ms) {
        if (ms <= 0) return;
        now_ += ms;
        if (ms <= 1) return;
        std::lock_guard<std::mutex> lock(mutex_);
        waits_.push_back(ms);
    }
    std::atomic<std::int64_t> now_{0};
    std::mutex mutex_;  // guards waits_ and idle_
    std::condition_variable idleChanged_;
    std::vector<std::int64_t> waits_;
    std::int64_t idle_ = 0;
};

// Timers that tick only when the test says so.
class ManualTimers final : public TimerService {
  public:
    unsigned Start(unsigned periodMs, TimerCallback callback) override {
        std::lock_guard<std::mutex> lock(mutex_);
        unsigned id = next_++;
        timers_[id] = {periodMs, callback};
        return id;
    }
    void Stop(unsigned id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        timers_.erase(id);
    }
    // Ticks one timer (the one started earliest when id is 0); false when none runs.
    bool Tick(unsigned id = 0) {
        TimerCallback cb = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = id ? timers_.find(id) : timers_.begin();
            if (it == timers_.end()) return false;
            id = it->first;
            cb = it->second.callback;
        }
        cb(id);
        return true;
    }
    std::vector<unsigned> Running() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<unsigned> ids;
        for (const auto& t : timers_) ids.push_back(t.first);
        return ids;
    }
    std::vector<unsigned> Periods() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<unsigned> p;
        for (const auto& t : timers_) p.push_back(t.second.period);
        return p;
    }

  private:
    struct Timer {
        unsigned period;
        TimerCallback callback;
    };
    std::mutex mutex_;
    std::map<unsigned, Timer> timers_;
    unsigned next_ = 1;
};

// Installs a clock and a timer service for a test's lifetime.
class Environment {
  public:
    Environment(Clock& clock, TimerService& timers) : previousClock_(SetClock(&clock)) {
        SetTimersForTesting(&timers);
    }
    ~Environment() {
        SetTimersForTesting(nullptr);
        SetClock(previousClock_);
    }

  private:
    Clock* previousClock_;
};

// A started simulated camera of a model, mapped to a camera number in the folder.
inline std::unique_ptr<camsim::SimulatedCamera> StartCamera(camsim::WorkFolder& folder, int cameraNumber,
                                                            const std::string& model) {
    auto camera = camsim::MakeCamera(model);
    if (!camera || !camera->Start()) return nullptr;
    folder.MapPort(cameraNumber, camera->Path());
    return camera;
}

// The frames received, as byte strings.
inline std::vector<Bytes> FrameBytes(const std::vector<camsim::ReceivedFrame>& frames) {
    std::vector<Bytes> out;
    for (const auto& f : frames) out.push_back(f.bytes);
    return out;
}

// Waits until the camera has been quiet for a while and returns what it received.
inline std::vector<Bytes> Quiet(camsim::SimulatedCamera& camera, int quietMs = 150) {
    return FrameBytes(camera.WaitForQuiet(std::chrono::milliseconds(quietMs), std::chrono::seconds(10)));
}

// Waits (at most 10 s) until the camera has received `count` frames, then until it has been quiet
// for a while, so that a frame too many shows as well; returns what it received. Waiting for the
// count first keeps a slow machine from ending the burst early at a pause between two frames.
inline std::vector<Bytes> AwaitFrames(camsim::SimulatedCamera& camera, size_t count, int quietMs = 150) {
    camera.WaitForFrames(count, std::chrono::seconds(10));
    return Quiet(camera, quietMs);
}

// Waits in real time (at most 10 s) until done() holds.
template <class F>
bool Eventually(F done) {
    for (int i = 0; i < 10000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace ptz::testing
