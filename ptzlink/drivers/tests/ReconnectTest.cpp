// A camera unplugged and plugged back: the simulator hangs up (its pseudo-terminal closes, as a
// USB-serial adapter that is pulled) and a new one appears on the same device path (the symbolic
// link that the port map names is re-pointed). One pass of the refresh thread, woken by the fake
// clock moving on by one refresh period, replaces the lost driver, and the exports steer the camera again
// without a new CameraInit. For every serial family.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "Ptzlink.h"
#include "ptzlink/api/CameraSlotTable.h"
#include "ptzlink/capture/CaptureCameraControl.h"
#include "ptzlink/capture/CaptureCameraDriver.h"
#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/platform/BackendCaptureDevices.h"
#include "ptzlink/testing/FakeClock.h"
#include "ptzlink/testing/ManualTimers.h"
#include "ptzlink/testing/Seams.h"
#include "ptzlink/testing/SimulatedCaptureCamera.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace ptz {
namespace {

using namespace std::chrono_literals;

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Waits until the current camera is ready and a CameraLeft reaches `camera`.
bool SteersTo(camsim::SimulatedCamera& camera) {
    return Eventually([&] {
        if (CameraGetAbility() == 0) return false;
        camera.ClearFrames();
        CameraLeft();
        return !camera.WaitForFrames(1, 100ms).empty();
    });
}

struct Family {
    const char* model;
    int typeCode;
};

// The drivers' short pauses and waits take fake time that a ticker moves on with real time, one
// millisecond at a time; the test itself moves it by a whole refresh period at once.
void PrintTo(const Family& family, std::ostream* out) {
    *out << family.model;
}

class ReplugFixture : public ::testing::Test {
  protected:
    void TearDown() override {
        CameraUninit();
        stop_ = true;
        ticker_.join();
    }

    testing::FakeClock clock_;
    testing::ClockScope clockScope_{clock_};
    std::atomic<bool> stop_{false};
    std::thread ticker_{[this] {
        while (!stop_) {
            clock_.Advance(1);
            std::this_thread::sleep_for(1ms);
        }
    }};
    camsim::WorkFolder folder_;
};

class ReconnectTest : public ReplugFixture, public ::testing::WithParamInterface<Family> {};

TEST_P(ReconnectTest, AReturningCameraIsSteerableAfterOneRefreshPeriod) {
    const Family family = GetParam();
    const std::string link = folder_.path() + "/cam1";
    folder_.MapPort(1, link);
    folder_.Set("Ptzlink", "CameraDevice1", std::to_string(family.typeCode));
    folder_.Set("Ptzlink", "Total", "1");
    auto first = camsim::MakeCamera(family.model);
    ASSERT_TRUE(first->Start());
    ASSERT_TRUE(first->Link(link));

    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
    ASSERT_TRUE(SteersTo(*first));
    // A refresh leaves a driver alone while its camera is there.
    const std::shared_ptr<CameraDriver> driver = SlotTable().Current();
    EXPECT_EQ(CameraRefresh(), CAMERA_OK);
    EXPECT_EQ(SlotTable().Current(), driver);

    first->Stop();  // unplugged
    auto second = camsim::MakeCamera(family.model);
    ASSERT_TRUE(second->Start());
    ASSERT_TRUE(second->Link(link));  // plugged back: the same path leads to the camera again

    clock_.Advance(CameraSlotTable::kRefreshPeriodMs);
    EXPECT_TRUE(SteersTo(*second)) << family.model;
}

INSTANTIATE_TEST_SUITE_P(EverySerialFamily, ReconnectTest,
                         ::testing::Values(Family{"vc-c4", 2}, Family{"visca-0001-0402", 1},
                                           Family{"visca-0005-0501", 3}, Family{"xor-head", 4},
                                           Family{"star-2b", 5}, Family{"pelco-d", 10}),
                         [](const auto& info) {
                             std::string name = info.param.model;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// A camera pulled while its driver initialises: the first exchange went through (Open answered
// 1), the rest of the initialisation finds no camera and fails, and the driver is left in its
// slot with its port closed. The refresh replaces it like a lost one once the camera is back.
TEST_F(ReplugFixture, ACameraPulledDuringItsInitialisationIsSteerableOnceBack) {
    const struct {
        const char* model;
        int typeCode;
        int firstExchangeFrames;  // the frames the family's Open waits for
    } families[] = {{"vc-c4", 2, 1}, {"visca-0001-0402", 1, 3}};
    const std::string link = folder_.path() + "/cam1";
    folder_.MapPort(1, link);
    folder_.Set("Ptzlink", "Total", "1");
    for (const auto& family : families) {
        SCOPED_TRACE(family.model);
        folder_.Set("Ptzlink", "CameraDevice1", std::to_string(family.typeCode));
        auto first = camsim::MakeCamera(family.model);
        ASSERT_TRUE(first->Start());
        ASSERT_TRUE(first->Link(link));
        // Answers the first exchange, then nothing: the camera is on its way out.
        first->SetReplyShaper(
            [frames = 0, n = family.firstExchangeFrames](const camsim::Bytes&, size_t index) mutable {
                if (index == 0) ++frames;
                return frames <= n ? 0 : -1;
            });
        ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
        const std::shared_ptr<CameraDriver> pulled = SlotTable().Current();
        ASSERT_NE(pulled, nullptr) << "Open answered, so the slot keeps the driver";
        first->Stop();  // unplugged
        // The Canon fails its initialisation; the VISCA family goes on without the answers to its
        // settings and loses its port instead.
        ASSERT_TRUE(Eventually([&] { return pulled->GetState() != DriverState::Answered; }));
        if (family.typeCode == 2) {
            EXPECT_TRUE(DriverState::IsFailure(pulled->GetState()));
        }

        auto second = camsim::MakeCamera(family.model);
        ASSERT_TRUE(second->Start());
        ASSERT_TRUE(second->Link(link));  // plugged back
        clock_.Advance(CameraSlotTable::kRefreshPeriodMs);
        EXPECT_TRUE(SteersTo(*second));
        EXPECT_NE(SlotTable().Current(), pulled);
        CameraUninit();
    }
}

// A Canon camera that first answers as a model the driver does not know (a camera still starting
// up) fails its initialisation after Open answered; once it names a known model the refresh
// brings it in without a new CameraInit. The failed driver stays the current camera until its
// replacement has opened (the refresh thread's first pass, at its start, may already retry it
// while the camera still names the other model): the application never finds no camera selected.
TEST_F(ReplugFixture, ACanonThatFirstNamedAnotherModelIsTakenInByTheRefresh) {
    const std::string link = folder_.path() + "/cam1";
    folder_.MapPort(1, link);
    folder_.Set("Ptzlink", "Total", "1");
    folder_.Set("Ptzlink", "CameraDevice1", "2");
    auto camera = camsim::MakeCamera("vc-c4");
    ASSERT_TRUE(camera->Start());
    ASSERT_TRUE(camera->Link(link));
    camera->SetFault(camsim::Fault::kWrongModel);
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);

    const std::shared_ptr<CameraDriver> first = SlotTable().Current();
    ASSERT_NE(first, nullptr);
    std::atomic<bool> watching{true};
    std::atomic<int> noCurrent{0};
    std::thread watcher([&] {
        while (watching) {
            if (SlotTable().Current() == nullptr) ++noCurrent;
            std::this_thread::sleep_for(100us);
        }
    });
    EXPECT_TRUE(Eventually([&] { return DriverState::IsFailure(first->GetState()); }));
    EXPECT_EQ(CameraGetAbility(), 0);

    camera->SetFault(camsim::Fault::kNone);
    clock_.Advance(CameraSlotTable::kRefreshPeriodMs);
    EXPECT_TRUE(SteersTo(*camera));
    watching = false;
    watcher.join();
    EXPECT_EQ(noCurrent.load(), 0);
}

// The capture camera of slot 30 likewise: its device removed from the system (a USB camera
// pulled) makes the refresh let its driver go, which stops its repeats; the device listed again
// (a new object, as the system builds it) gets a new driver at the next refresh. Its stops, too,
// leave nothing repeating after any sequence of moves and zooms.
TEST_F(ReplugFixture, TheCaptureCameraIsReleasedWhenItsDeviceGoesAndRecreatedWhenItIsBack) {
    std::mutex listLock;
    std::shared_ptr<SimulatedCaptureCamera> plugged;
    const auto plugIn = [&] {
        std::lock_guard<std::mutex> lock(listLock);
        plugged = std::make_shared<SimulatedCaptureCamera>("@device:sim:usb", "USB camera", kFamilySetA);
        return plugged;
    };
    BackendCaptureDevices devices([&] {
        std::lock_guard<std::mutex> lock(listLock);
        return plugged ? CaptureBackendList{plugged} : CaptureBackendList{};
    });
    testing::ManualTimers timers;
    testing::TimersScope timersScope(&timers);
    testing::CaptureDevicesScope devicesScope(&devices);
    capture::ResetForTesting();
    folder_.Set("Ptzlink", "CameraDevice30", "9");
    folder_.Set("Ptzlink", "Total", "1");

    std::shared_ptr<SimulatedCaptureCamera> first = plugIn();
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
    ASSERT_EQ(CameraGetAbility(), kCaptureAbility);

    const auto repeating = [] {
        for (int m = 0; m <= static_cast<int>(CaptureMove::kZoomOut); ++m)
            if (capture::IsRepeating(static_cast<CaptureMove>(m))) return true;
        return false;
    };
    using Export = _CAMERA_RETURN (*)();
    const std::vector<std::vector<Export>> sequences = {
        {&CameraRight, &CameraUp, &CameraStop},
        {&CameraLeft, &CameraZoomIn, &CameraZoomStop, &CameraStop},
        {&CameraZoomOut, &CameraDown, &CameraStop, &CameraZoomStop},
    };
    for (const auto& sequence : sequences) {
        for (Export step : sequence) EXPECT_EQ(step(), CAMERA_OK);
        EXPECT_FALSE(repeating());
    }

    // Turning when the device goes: the refresh lets the driver go and the repeat ends.
    ASSERT_EQ(CameraRight(), CAMERA_OK);
    ASSERT_TRUE(capture::IsRepeating(CaptureMove::kRight));
    {
        std::lock_guard<std::mutex> lock(listLock);
        plugged.reset();
    }
    EXPECT_EQ(CameraRefresh(), CAMERA_OK);
    EXPECT_FALSE(SlotTable().HasDriver(29));
    EXPECT_EQ(CameraGetAbility(), 0);
    EXPECT_FALSE(repeating());
    EXPECT_EQ(CameraRefresh(), CAMERA_OK);  // still gone: no driver
    EXPECT_FALSE(SlotTable().HasDriver(29));

    std::shared_ptr<SimulatedCaptureCamera> second = plugIn();
    EXPECT_EQ(CameraRefresh(), CAMERA_OK);
    ASSERT_EQ(CameraGetAbility(), kCaptureAbility);
    second->ClearCalls();
    first->ClearCalls();
    ASSERT_EQ(CameraLeft(), CAMERA_OK);
    EXPECT_FALSE(second->Calls().empty()) << "the move reaches the device that came back";
    EXPECT_TRUE(first->Calls().empty());
    EXPECT_EQ(CameraStop(), CAMERA_OK);
    CameraUninit();
    capture::ResetForTesting();
}

}  // namespace
}  // namespace ptz
