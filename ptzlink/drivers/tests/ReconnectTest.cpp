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
#include <ostream>
#include <string>
#include <thread>

#include "Ptzlink.h"
#include "ptzlink/api/CameraSlotTable.h"
#include "ptzlink/testing/FakeClock.h"
#include "ptzlink/testing/Seams.h"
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

class ReconnectTest : public ::testing::TestWithParam<Family> {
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

}  // namespace
}  // namespace ptz
