// Several threads use the registry while others rebuild it: clean under ASan and TSan.
#include <atomic>
#include <random>
#include <thread>

#include "RegistryFixture.h"
#include "ptzlink/api/FaceTracking.h"
#include "ptzlink/drivers/WorkerThreadDriver.h"

namespace ptz::testing {
namespace {

// A worker-thread driver on a port that always answers, so that postings reach a real worker.
class LoopbackDriver final : public WorkerThreadDriver {
  public:
    // The four commands listed match the four Run overrides below. The counter is held by
    // reference and must outlive the driver and its worker.
    explicit LoopbackDriver(std::atomic<int>& executed)
        : WorkerThreadDriver(
              {DriverCommand::Left, DriverCommand::Up, DriverCommand::SpeedUp, DriverCommand::SetPos}),
          executed_(executed) {}
    // The worker has to stop here and not in the base destructor: by then this class's overrides
    // and its members would be gone while the thread could still be calling them.
    ~LoopbackDriver() override { StopWorker(); }
    bool GetPowerStatus(std::uint8_t* on) override {
        // A driver that cannot serve refuses before taking the I/O lock, and leaves the output
        // untouched.
        if (!CanServe()) return false;
        RecursiveMutexLock io(IoLock());
        *on = 1;
        return true;
    }

  protected:
    int OpenChannel(int) override {
        open_ = true;
        return 0;
    }
    void CloseChannel() override { open_ = false; }
    bool IsChannelOpen() override { return open_; }
    int FirstExchange() override { return 0; }
    int ReadyAbility() override { return 7; }
    void RunLeft() override { Count(); }
    void RunUp() override { Count(); }
    void RunSpeedUp(int) override { Count(); }
    void RunSetPos(int, int, std::uint16_t) override { Count(); }
    void Count() {
        // Takes the same lock as the power query, so a command and a query never overlap on one
        // driver.
        RecursiveMutexLock io(IoLock());
        ++executed_;
    }

  private:
    std::atomic<int>& executed_;
    bool open_ = false;  // touched under the I/O lock or before the worker starts
};

// The registry's side of CameraImageIn only: the real tracker takes frames from one thread at a time.
class FrameCounter final : public FaceTracking {
  public:
    // Holds no state and writes no outputs, so calls from several threads cannot race inside it.
    int ImageIn(unsigned char* image, int*, int*, int*, int*) override {
        return image ? CAMERA_IMAGE_DONE : CAMERA_IMAGE_FAILED;
    }
};

// Three threads call exported functions at random, one refreshes without pause and one drives the
// clock, while the test's own thread starts and stops the registry 25 times. Single results are
// mostly ignored, because with this interleaving many are legitimate.
TEST_F(RegistryTest, ForwardingWhileOtherThreadsCycleTheRegistry) {
    std::atomic<int> executed{0};
    const FaceTrackingFactory counters = [] { return std::make_unique<FrameCounter>(); };
    FaceTrackingScope tracking(&counters);
    const DriverFactoryFunction fakes = cameras_.Factory();
    // Code 1 gives a driver with a real worker, and other codes go to the fakes. Slots 1 and 3
    // thus run workers and slot 2 has a fake camera, while slots 5 and 8 have none plugged in and
    // keep being retried.
    const DriverFactoryFunction mixed = [&](int slot, int code) -> std::unique_ptr<CameraDriver> {
        if (code == 1) return std::make_unique<LoopbackDriver>(executed);
        return fakes(slot, code);
    };
    // Declared after the factory it points to, so it is removed first when the test ends.
    DriverFactoryScope factory(&mixed);
    Configure({{1, 1}, {2, 2}, {3, 1}, {5, 2}, {8, 7}}, 5);
    cameras_.Plug(2, 2);

    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            // Seeding with the thread's index gives each thread its own repeatable sequence of
            // calls; only the interleaving varies between runs.
            std::mt19937 random(static_cast<unsigned>(t));
            int pan = 0, tilt = 0, on = 0, x, y, r, b;
            unsigned short zoom = 0;
            unsigned char frame[4] = {};
            while (!done) {
                switch (random() % 12) {
                    case 0:
                        CameraLeft();
                        break;
                    case 1:
                        CameraUp(3);
                        break;
                    case 2:
                        CameraSetPos(1, 2, 70000);
                        break;
                    case 3:
                        CameraGetStatus(static_cast<int>(random() % 6));
                        break;
                    case 4:
                        // Five slots are configured, so 0 to 4 are valid and 5 is out of range.
                        // The current camera is therefore dropped now and then as well as
                        // switched.
                        CameraSelCam(static_cast<int>(random() % 6));
                        break;
                    case 5:
                        CameraStatus();
                        break;
                    case 6:
                        CameraPowerToggle();
                        break;
                    case 7:
                        CameraGetAbility();
                        break;
                    case 8:
                        CameraGetPos(&pan, &tilt, &zoom);
                        break;
                    case 9:
                        CameraGetPowerStatus(&on);
                        break;
                    case 10:
                        CameraImageIn(frame, &x, &y, &r, &b);
                        break;
                    default:
                        CameraAllPowerOn();
                        break;
                }
            }
        });
    }
    threads.emplace_back([&] {
        while (!done) CameraRefresh();
    });
    threads.emplace_back([&] {
        while (!done) {
            // Each step lets a whole refresh period pass, so the refresh thread wakes over and
            // over during the cycles.
            clock_.Advance(CameraSlotTable::kRefreshPeriodMs);
            std::this_thread::yield();
        }
    });
    for (int cycle = 0; cycle < 25; ++cycle) {
        EXPECT_EQ(CameraInit(cycle), CAMERA_NOT_READY);
        if (cycle % 3 == 0) CameraInit(0);  // now and then a second Init without Uninit
        // Real time, so that the other threads get to use the registry before it is taken down
        // again.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(CameraUninit(), CAMERA_NOT_SELECTED);
    }
    // Must be set before the joins, since the loops of the five threads end on nothing else.
    done = true;
    for (std::thread& t : threads) t.join();
    EXPECT_FALSE(SlotTable().RefreshThreadAlive());
    CameraUninit();
    EXPECT_EQ(cameras_.LiveDrivers(), 0);
    // Guards against an empty success: at least one command must have reached a real worker.
    EXPECT_GT(executed.load(), 0);
}

}  // namespace
}  // namespace ptz::testing
