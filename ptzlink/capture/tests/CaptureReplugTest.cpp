// The capture camera of slot 30 through the exports when capture devices come and go beside
// others: the slot comes back to the device it was opened on, wherever the system lists it then,
// and no other device takes its place while it is away. The devices are simulated capture cameras
// behind the capture-devices seam; each plug-in is a new object, as the system builds one.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Ptzlink.h"
#include "ptzlink/api/CameraSlotTable.h"
#include "ptzlink/capture/CaptureCameraControl.h"
#include "ptzlink/capture/CaptureCameraDriver.h"
#include "ptzlink/capture/CapturePropertySets.h"
#include "ptzlink/platform/BackendCaptureDevices.h"
#include "ptzlink/platform/UserProfile.h"
#include "ptzlink/testing/FakeClock.h"
#include "ptzlink/testing/ManualTimers.h"
#include "ptzlink/testing/Seams.h"
#include "ptzlink/testing/SimulatedCaptureCamera.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace ptz {
namespace {

std::string DisplayName(const std::string& name) {
    return "@device:sim:" + name;
}

// A device's identity: "a'" is camera "a" plugged in again under another display name.
std::string Identity(const std::string& name) {
    return "usb:" + name.substr(0, name.find('\''));
}

// The system's capture devices: named simulated cameras in a list order that the test changes.
// A camera that is plugged in again is a new object with the same display name (or, as "a'",
// with another display name and the same identity).
class PlugBoard {
  public:
    // Sets the listed devices, in this order; a name not seen before (or unplugged since) gets a
    // new camera. "x" answers neither property set.
    void List(const std::vector<std::string>& names) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::map<std::string, std::shared_ptr<SimulatedCaptureCamera>> kept;
        listed_.clear();
        for (const std::string& name : names) {
            std::shared_ptr<SimulatedCaptureCamera>& camera = cameras_[name];
            if (!camera)
                camera = std::make_shared<SimulatedCaptureCamera>(DisplayName(name), "Camera " + name,
                                                                  name == "x" ? kFamilyUnknown : kFamilySetB,
                                                                  Identity(name));
            kept[name] = camera;
            listed_.push_back(camera);
        }
        cameras_ = std::move(kept);
    }

    CaptureBackendList Listed() {
        std::lock_guard<std::mutex> lock(mutex_);
        return listed_;
    }

    // The listed camera of that name, or none.
    std::shared_ptr<SimulatedCaptureCamera> Camera(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = cameras_.find(name);
        return it == cameras_.end() ? nullptr : it->second;
    }

    // The names of the listed cameras that received a pan write since the last call.
    std::vector<std::string> Panned() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> panned;
        for (auto& [name, camera] : cameras_) {
            for (const SimulatedCaptureCamera::Call& call : camera->Calls())
                if (call.write && call.id == kCameraPropertySetB.pan) {
                    panned.push_back(name);
                    break;
                }
            camera->ClearCalls();
        }
        return panned;
    }

  private:
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<SimulatedCaptureCamera>> cameras_;
    CaptureBackendList listed_;
};

// CameraInit and the refreshes run on the fake clock: its sleeps pass at once, and the refresh
// thread, after its first pass, waits for a refresh period that the test never lets pass. The
// tests call CameraRefresh themselves.
class CaptureReplugTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetUserProfileFileForTesting(std::filesystem::absolute("profile.ini").string());
        capture::ResetForTesting();
        folder_.Set("Ptzlink", "CameraDevice30", "9");
        folder_.Set("Ptzlink", "Total", "1");
    }

    void TearDown() override {
        CameraUninit();
        capture::ResetForTesting();
        SetUserProfileFileForTesting("");
    }

    // Which device a CameraLeft reaches now: its name, "" when none, "several" when more than one.
    std::string Steered() {
        board_.Panned();
        if (CameraLeft() != CAMERA_OK) return "";
        CameraStop();
        std::vector<std::string> panned = board_.Panned();
        if (panned.size() > 1) return "several";
        return panned.empty() ? "" : panned.front();
    }

    camsim::WorkFolder folder_;
    testing::FakeClock clock_;
    testing::ClockScope clockScope_{clock_};
    testing::ManualTimers timers_;
    testing::TimersScope timersScope_{&timers_};
    PlugBoard board_;
    BackendCaptureDevices devices_{[this] { return board_.Listed(); }};
    testing::CaptureDevicesScope devicesScope_{&devices_};
};

struct ReplugCase {
    const char* name;
    std::vector<std::string> atStart;
    const char* configured;  // "VideoDevice2" of the user's profile: a device's name, or "" for none
    const char* opened;      // the device CameraInit settles on
    std::vector<std::string> whileGone;
    std::vector<std::string> whenBack;
    const char* back;  // the device the slot steers then: the opened one, perhaps under a new name
};

void PrintTo(const ReplugCase& c, std::ostream* out) {
    *out << c.name;
}

class CaptureReplugCaseTest : public CaptureReplugTest, public ::testing::WithParamInterface<ReplugCase> {};

TEST_P(CaptureReplugCaseTest, TheSlotComesBackToItsOwnDeviceOnly) {
    const ReplugCase& c = GetParam();
    if (*c.configured != '\0') {
        ASSERT_TRUE(WriteUserProfileString("vidsec", "VideoDevice2", DisplayName(c.configured).c_str()));
    }
    board_.List(c.atStart);
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
    ASSERT_EQ(CameraGetAbility(), kCaptureAbility);
    ASSERT_EQ(Steered(), c.opened);

    board_.List(c.whileGone);
    for (int refresh = 0; refresh < 2; ++refresh) {
        EXPECT_EQ(CameraRefresh(), CAMERA_OK);
        EXPECT_FALSE(SlotTable().HasDriver(kCaptureSlot)) << "another device took the slot's place";
        EXPECT_EQ(Steered(), "");
    }

    board_.List(c.whenBack);
    EXPECT_EQ(CameraRefresh(), CAMERA_OK);
    ASSERT_TRUE(SlotTable().HasDriver(kCaptureSlot));
    EXPECT_EQ(CameraGetAbility(), kCaptureAbility);
    EXPECT_EQ(Steered(), c.back);
    EXPECT_EQ(GetCaptureDevices().SelectedIdentity(), Identity(c.opened));
}

INSTANTIATE_TEST_SUITE_P(
    TwoOrMoreDevices, CaptureReplugCaseTest,
    ::testing::Values(
        ReplugCase{"FirstListedBackAfterTheOther", {"a", "b"}, "", "a", {"b"}, {"b", "a"}, "a"},
        ReplugCase{"FirstListedBackInItsOldPlace", {"a", "b"}, "", "a", {"b"}, {"a", "b"}, "a"},
        ReplugCase{"ConfiguredBackFirst", {"a", "b"}, "b", "b", {"a"}, {"b", "a"}, "b"},
        ReplugCase{"BackWhileTheOtherHasGone", {"a", "b"}, "", "a", {"b"}, {"a"}, "a"},
        ReplugCase{"BackBesideANewcomer", {"a"}, "", "a", {"c"}, {"c", "a"}, "a"},
        ReplugCase{"BackUnderAnotherName", {"a", "b"}, "", "a", {"b"}, {"b", "a'"}, "a'"},
        // The first device does not identify itself; Open went on to the second.
        ReplugCase{"IdentifiedAfterAnotherBackFirst", {"x", "a"}, "", "a", {"x", "b"}, {"a", "x", "b"}, "a"}),
    [](const auto& info) { return std::string(info.param.name); });

// Changes to the list that leave the selected device there do not cost the slot its driver, and
// its moves still reach that device.
TEST_F(CaptureReplugTest, TheListChangingAroundTheDeviceKeepsTheDriver) {
    board_.List({"a", "b"});
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
    ASSERT_EQ(Steered(), "a");
    const std::shared_ptr<CameraDriver> driver = SlotTable().Current();
    ASSERT_NE(driver, nullptr);

    const std::vector<std::vector<std::string>> lists = {{"b", "a"}, {"a"}, {"c", "a"}, {"c", "b", "a"}};
    for (const auto& list : lists) {
        board_.List(list);
        EXPECT_EQ(CameraRefresh(), CAMERA_OK);
        EXPECT_EQ(SlotTable().Current(), driver) << list.size() << " devices";
        EXPECT_EQ(Steered(), "a") << list.size() << " devices";
    }
}

// Unplugged and plugged in again between two refreshes, so that the system lists it under another
// name (as a node that is still held open is not given back): the next refresh sees that the
// device it steered has gone, and steers the one that came in its place, and nothing else.
TEST_F(CaptureReplugTest, ADeviceBackUnderAnotherNameBeforeTheRefreshIsTakenAtTheNextOne) {
    board_.List({"a", "b"});
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
    ASSERT_EQ(Steered(), "a");
    const std::shared_ptr<SimulatedCaptureCamera> before = board_.Camera("a");
    const std::shared_ptr<CameraDriver> driver = SlotTable().Current();

    board_.List({"b", "a'"});
    EXPECT_EQ(CameraRefresh(), CAMERA_OK);
    EXPECT_NE(SlotTable().Current(), driver);
    before->ClearCalls();
    EXPECT_EQ(Steered(), "a'");
    EXPECT_TRUE(before->Calls().empty()) << "the unplugged object is not called any more";
}

// Moving when the device goes: the repeat stops with the driver, and the move is not carried on
// by the device that comes back.
TEST_F(CaptureReplugTest, ARepeatEndsWithItsDeviceAndDoesNotResumeOnItsReturn) {
    board_.List({"a", "b"});
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
    ASSERT_EQ(CameraRight(), CAMERA_OK);
    ASSERT_TRUE(capture::IsRepeating(CaptureMove::kRight));
    board_.List({"b"});
    EXPECT_EQ(CameraRefresh(), CAMERA_OK);
    EXPECT_FALSE(capture::IsRepeating(CaptureMove::kRight));
    board_.List({"b", "a"});
    EXPECT_EQ(CameraRefresh(), CAMERA_OK);
    ASSERT_TRUE(SlotTable().HasDriver(kCaptureSlot));
    EXPECT_FALSE(capture::IsRepeating(CaptureMove::kRight));
    EXPECT_TRUE(timers_.Running().empty());
    timers_.TickAll();
    EXPECT_TRUE(board_.Panned().empty());
}

// A new camera session chooses its device afresh, as the first one did: the device that went away
// in the earlier session is not waited for.
TEST_F(CaptureReplugTest, ANewSessionChoosesAsTheFirstDid) {
    board_.List({"a", "b"});
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
    ASSERT_EQ(Steered(), "a");
    board_.List({"b"});
    EXPECT_EQ(CameraRefresh(), CAMERA_OK);
    EXPECT_FALSE(SlotTable().HasDriver(kCaptureSlot));
    CameraUninit();

    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
    EXPECT_EQ(Steered(), "b");
    // And this session's device is the one it waits for.
    board_.List({"a"});
    EXPECT_EQ(CameraRefresh(), CAMERA_OK);
    EXPECT_FALSE(SlotTable().HasDriver(kCaptureSlot));
    board_.List({"a", "b"});
    EXPECT_EQ(CameraRefresh(), CAMERA_OK);
    EXPECT_EQ(Steered(), "b");
}

}  // namespace
}  // namespace ptz
