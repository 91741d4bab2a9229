// The capture camera driver against simulated capture cameras: opening and probing, the steps and
// their limits, the repeat timers, home, brightness and trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "ptzlink/capture/CaptureCameraControl.h"
#include "ptzlink/capture/CaptureCameraDriver.h"
#include "ptzlink/capture/CapturePropertySets.h"
#include "ptzlink/platform/BackendCaptureDevices.h"
#include "ptzlink/platform/UserProfile.h"
#include "ptzlink/testing/Environment.h"
#include "ptzlink/testing/ManualTimers.h"
#include "ptzlink/testing/SimulatedCaptureCamera.h"

namespace ptz {
namespace {

using Call = SimulatedCaptureCamera::Call;
const CapturePropertySet& A = kCameraPropertySetA;
const CapturePropertySet& B = kCameraPropertySetB;

// The first string is the display name that the profile entry is matched against, the second the
// friendly name. Camera("1", ...) is therefore found by the configured name "@device:sim:1".
std::shared_ptr<SimulatedCaptureCamera> Camera(const std::string& name, int family) {
    return std::make_shared<SimulatedCaptureCamera>("@device:sim:" + name, "Sim " + name, family);
}

// Installs simulated devices, a manual timer service and an empty configured device name.
class CaptureDriverTest : public ::testing::Test {
  protected:
    // A profile file of this process: test processes may run side by side in one folder.
    static void SetUpTestSuite() {
        std::string name = "capture_profile_" + std::to_string(std::random_device{}()) + ".ini";
        // The path is made absolute so that it keeps meaning the same file if the working
        // directory changes before TearDownTestSuite removes it.
        ProfileFile() = std::filesystem::absolute(name).string();
        SetUserProfileFileForTesting(ProfileFile());
    }
    static void TearDownTestSuite() {
        SetUserProfileFileForTesting("");
        // With an error code argument, remove reports a failure instead of throwing, so a file
        // that cannot be deleted does not fail the suite.
        std::error_code ec;
        std::filesystem::remove(ProfileFile(), ec);
    }
    static std::string& ProfileFile() {
        // A function-local static, created on first use, gives the static set-up and tear-down one
        // shared path without a separate definition outside the class.
        static std::string path;
        return path;
    }

    void SetUp() override {
        // The capture state outlives every driver object. Without this reset, the family found by
        // one test would still be in force when the next test installs a camera of the other set.
        capture::ResetForTesting();
        WriteUserProfileString("vidsec", "VideoDevice2", nullptr);
    }

    void TearDown() override {
        // The driver goes first, because its destructor stops the repeat timers through the shared
        // capture state. The simulated devices are uninstalled only after that, while devices_
        // still owns them.
        driver_.reset();
        capture::ResetForTesting();
        env_.SetCaptureDevices(nullptr);
        WriteUserProfileString("vidsec", "VideoDevice2", nullptr);
    }

    // Installs `cameras` as the system's devices (a null entry has no friendly name).
    void Install(std::vector<std::shared_ptr<SimulatedCaptureCamera>> cameras) {
        // A null entry becomes a camera with an empty friendly name that would answer set A. A
        // walk that wrongly went on to it would therefore settle there and change the expected
        // family, which makes the mistake visible.
        CaptureBackendList list;
        for (auto& c : cameras)
            list.push_back(
                c ? std::static_pointer_cast<CaptureDeviceBackend>(c)
                  : std::make_shared<SimulatedCaptureCamera>("@device:sim:nameless", "", kFamilySetA));
        devices_ = std::make_unique<BackendCaptureDevices>(list);
        env_.SetCaptureDevices(devices_.get());
    }

    // One camera of `family`, opened.
    std::shared_ptr<SimulatedCaptureCamera> OpenOne(int family) {
        auto camera = Camera("one", family);
        Install({camera});
        EXPECT_EQ(driver_->Open(30), 2);
        // Drops the calls made by Open itself, so that Writes afterwards lists only what the
        // test's own operations caused.
        camera->ClearCalls();
        return camera;
    }

    // Writes that `camera` received, as (property id, value).
    static std::vector<std::pair<std::uint32_t, std::int32_t>> Writes(SimulatedCaptureCamera& camera) {
        // Attempts that the camera rejected are listed too, which the home test relies on. The
        // property set is not part of the result, only the id within it.
        std::vector<std::pair<std::uint32_t, std::int32_t>> writes;
        for (const Call& c : camera.Calls())
            if (c.write) writes.emplace_back(c.id, c.value);
        return writes;
    }

    // Members are destroyed in reverse order, so the timer service and the device list declared
    // here outlive the environment that points to them and the driver whose destructor stops
    // timers.
    testing::ManualTimers timers_;
    std::unique_ptr<BackendCaptureDevices> devices_;
    testing::Environment env_{{.timers = &timers_}};
    std::unique_ptr<CaptureCameraDriver> driver_ = std::make_unique<CaptureCameraDriver>();
};

TEST_F(CaptureDriverTest, OpenRefusesEveryCameraNumberButThirty) {
    Install({Camera("a", kFamilySetA)});
    // 29 and 31 are the direct neighbours of the accepted number, and -30 shows that the sign
    // counts. Open returns before it assigns anything, so state and ability keep their initial -1
    // and 0.
    for (int n : {29, 1, 31, 0, -30}) EXPECT_EQ(driver_->Open(n), -6) << n;
    EXPECT_EQ(driver_->GetState(), -1);
    EXPECT_EQ(driver_->GetAbility(), 0);
}

TEST_F(CaptureDriverTest, OpenWithoutAnyDeviceFails) {
    Install({});
    EXPECT_EQ(driver_->Open(30), -1);
    EXPECT_EQ(driver_->GetAbility(), 0);
}

// Which device the probe settles on, for lists of cameras of the given families.
struct ProbeCase {
    const char* what;
    std::vector<int> families;  // -1: an entry without a friendly name
    const char* configured;     // display name in the user's profile
    int expectState;
    // Index in the device list after Open, including the cases in which no device identified
    // itself.
    int expectSelected;
    int expectFamily;
    bool expectPowered;
};

class CaptureProbeTest : public CaptureDriverTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(CaptureProbeTest, SettlesOnTheFirstIdentifiedDevice) {
    const ProbeCase& c = GetParam();
    std::vector<std::shared_ptr<SimulatedCaptureCamera>> cameras;
    for (std::size_t i = 0; i < c.families.size(); ++i)
        cameras.push_back(c.families[i] < 0 ? nullptr : Camera(std::to_string(i), c.families[i]));
    Install(cameras);
    if (*c.configured) WriteUserProfileString("vidsec", "VideoDevice2", c.configured);

    EXPECT_EQ(driver_->Open(30), c.expectState);
    EXPECT_EQ(driver_->GetState(), c.expectState);
    EXPECT_EQ(driver_->GetAbility(), 15);
    EXPECT_EQ(GetCaptureDevices().Selected(), c.expectSelected);
    EXPECT_EQ(capture::Family(), c.expectFamily);
    // 7 is a marker: it must survive when GetPowerStatus returns false, which shows that the
    // output is written only on success.
    std::uint8_t on = 7;
    EXPECT_EQ(driver_->GetPowerStatus(&on), c.expectPowered);
    EXPECT_EQ(on, c.expectPowered ? 1 : 7);
}

// With two silent devices the walk selects index 1, runs out of entries and leaves it selected. A
// nameless entry at index 1 ends the walk before Select, so index 0 stays selected and the set A
// camera at index 2 is never reached. A configured device that is listed identifies itself at
// once, so the walk does not start; one that is not listed falls back to index 0.
INSTANTIATE_TEST_SUITE_P(
    Devices, CaptureProbeTest,
    ::testing::Values(
        ProbeCase{"set A", {kFamilySetA}, "", 2, 0, kFamilySetA, true},
        ProbeCase{"set B", {kFamilySetB}, "", 2, 0, kFamilySetB, true},
        ProbeCase{"neither answers", {kFamilyUnknown, kFamilyUnknown}, "", 1, 1, kFamilyUnknown, false},
        ProbeCase{"second answers set A", {kFamilyUnknown, kFamilySetA}, "", 2, 1, kFamilySetA, true},
        ProbeCase{"walk stops at a nameless entry",
                  {kFamilyUnknown, -1, kFamilySetA},
                  "",
                  1,
                  0,
                  kFamilyUnknown,
                  false},
        ProbeCase{"configured device is taken first",
                  {kFamilySetA, kFamilySetB},
                  "@device:sim:1",
                  2,
                  1,
                  kFamilySetB,
                  true},
        ProbeCase{"configured device not listed",
                  {kFamilySetB, kFamilySetA},
                  "@device:sim:gone",
                  2,
                  0,
                  kFamilySetB,
                  true}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in parameterised test names, so
        // the spaces of the descriptions are replaced.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(CaptureDriverTest, OpenSwitchesTheCamerasTraceOffAndReportsNoStatusAsAnswered) {
    auto camera = Camera("a", kFamilySetA);
    camera->SetValue(A.id, A.trace, 1);
    // A status of 0 is what separates Answered (1) from Ready (2). The camera still identifies
    // itself, and its trace is still switched off.
    camera->SetValue(A.id, A.status, 0);
    Install({camera});
    EXPECT_EQ(driver_->Open(30), 1);
    EXPECT_EQ(camera->Value(A.id, A.trace), 0);
    EXPECT_FALSE(driver_->GetPowerStatus(nullptr));
}

TEST_F(CaptureDriverTest, SecondOpenKeepsTheSelectedDevice) {
    auto camera = Camera("a", kFamilySetA);
    Install({camera});
    ASSERT_EQ(driver_->Open(30), 2);
    // The second driver meets a family that is already known and a device that is already
    // selected; Open must give the same answer from that state.
    CaptureCameraDriver other;
    EXPECT_EQ(other.Open(30), 2);
    EXPECT_EQ(GetCaptureDevices().Selected(), 0);
}

// One step of a move on set A and what follows it.
struct LimitCase {
    const char* what;
    // Pointer to the driver method that starts the move, so that one test body serves all six
    // directions.
    bool (CaptureCameraDriver::*start)();
    std::uint32_t property;
    std::int32_t from;
    std::int32_t written;  // by the first step
    // Only kStepAtLimit is told apart from the rest: it means that the next tick ends the timer
    // and leaves the property unchanged.
    int nextResult;        // of the repeated step
};

class CaptureLimitTest : public CaptureDriverTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(CaptureLimitTest, StepsUpToTheLimitThenTheTimerStops) {
    const LimitCase& c = GetParam();
    auto camera = OpenOne(kFamilySetA);
    camera->SetValue(A.id, c.property, c.from);

    // The step that lands on the limit still counts as done, so its timer starts. Only the
    // following tick finds the camera at the limit and stops the repeat.
    ASSERT_TRUE((driver_.get()->*c.start)());
    EXPECT_EQ(camera->Value(A.id, c.property), c.written);
    ASSERT_EQ(timers_.Running().size(), 1u);
    EXPECT_EQ(timers_.Period(timers_.Running()[0]), 250u);

    timers_.TickAll();
    if (c.nextResult == kStepAtLimit) {
        EXPECT_TRUE(timers_.Running().empty());
        EXPECT_EQ(camera->Value(A.id, c.property), c.written);
    } else {
        EXPECT_EQ(timers_.Running().size(), 1u);
    }
}

// The free case shows a tilt step of 35: 32500 becomes 32535. From 33000 the same step would give
// 33035, so it is cut to the bottom limit 33025. Left raises the pan value towards 33550 and right
// lowers it towards 31450. Zooming out from 0 still writes -1, and the step after that reports the
// limit.
INSTANTIATE_TEST_SUITE_P(
    SetA, CaptureLimitTest,
    ::testing::Values(LimitCase{"up", &CaptureCameraDriver::Up, 50, 32160, 32150, kStepAtLimit},
                      LimitCase{"down", &CaptureCameraDriver::Down, 50, 33000, 33025, kStepAtLimit},
                      LimitCase{"down free", &CaptureCameraDriver::Down, 50, 32500, 32535, kStepDone},
                      LimitCase{"left", &CaptureCameraDriver::Left, 49, 33540, 33550, kStepAtLimit},
                      LimitCase{"right", &CaptureCameraDriver::Right, 49, 31470, 31450, kStepAtLimit},
                      LimitCase{"zoom in", &CaptureCameraDriver::ZoomIn, 44, 59, 60, kStepAtLimit},
                      LimitCase{"zoom out", &CaptureCameraDriver::ZoomOut, 44, 0, -1, kStepAtLimit}),
    [](const ::testing::TestParamInfo<LimitCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST_F(CaptureDriverTest, MoveAtTheLimitFailsAndStartsNoTimer) {
    auto camera = OpenOne(kFamilySetA);
    // 32150 is already the top, so the step returns kStepAtLimit without writing. StartRepeating
    // treats that as no success and starts no timer.
    camera->SetValue(A.id, A.tilt, 32150);
    EXPECT_FALSE(driver_->Up());
    EXPECT_TRUE(timers_.Running().empty());
    EXPECT_TRUE(Writes(*camera).empty());
}

TEST_F(CaptureDriverTest, SetBRepeatsRelativeStepsUntilStop) {
    auto camera = OpenOne(kFamilySetB);
    ASSERT_TRUE(driver_->Up());
    ASSERT_TRUE(driver_->Left());
    ASSERT_EQ(timers_.Running().size(), 2u);
    timers_.TickAll();
    timers_.TickAll();
    // Each start makes one step at once and the two ticks add one each, so both axes have moved
    // three steps of 6, or 18.
    EXPECT_EQ(camera->RelativeTilt(), 3 * 6);
    EXPECT_EQ(camera->RelativePan(), 3 * 6);

    EXPECT_TRUE(driver_->Stop());
    EXPECT_TRUE(timers_.Running().empty());
    // A tick after Stop must find no timer left to run, so the tilt stays at 18.
    timers_.TickAll();
    EXPECT_EQ(camera->RelativeTilt(), 18);

    ASSERT_TRUE(driver_->Down());
    ASSERT_TRUE(driver_->Right());
    // Right is the negative pan direction and is the last write. Down takes one step of 6 off the
    // tilt, from 18 to 12.
    EXPECT_EQ(Writes(*camera).back(), std::make_pair(B.pan, -6));
    EXPECT_EQ(camera->RelativeTilt(), 12);
}

TEST_F(CaptureDriverTest, StopAndZoomStopEachKillOnlyTheirOwnTimers) {
    auto camera = OpenOne(kFamilySetB);
    ASSERT_TRUE(driver_->Up());
    ASSERT_TRUE(driver_->ZoomIn());
    // Zoom is stopped first while the tilt still repeats, which shows that the two groups of
    // timers are independent in this direction; Stop then ends the remaining one.
    EXPECT_TRUE(driver_->ZoomStop());
    EXPECT_TRUE(capture::IsRepeating(CaptureMove::kUp));
    EXPECT_FALSE(capture::IsRepeating(CaptureMove::kZoomIn));
    EXPECT_TRUE(driver_->Stop());
    EXPECT_TRUE(timers_.Running().empty());
}

TEST_F(CaptureDriverTest, RestartingAMoveReplacesItsTimer) {
    OpenOne(kFamilySetB);
    ASSERT_TRUE(driver_->Up());
    // The second start must not leave the first timer running, or each period would make two
    // steps.
    ASSERT_TRUE(driver_->Up());
    EXPECT_EQ(timers_.Running().size(), 1u);
}

TEST_F(CaptureDriverTest, DestroyingTheDriverStopsTheRepeats) {
    OpenOne(kFamilySetB);
    ASSERT_TRUE(driver_->Left());
    ASSERT_TRUE(driver_->ZoomIn());
    driver_.reset();
    EXPECT_TRUE(timers_.Running().empty());
    // Only the timers end with the driver. The family remains, so a later Open does not have to
    // find it again.
    EXPECT_EQ(capture::Family(), kFamilySetB);
}

TEST_F(CaptureDriverTest, BrightnessStaysWithinItsRange) {
    struct Case {
        std::int32_t from;
        bool up;
        std::int32_t to;
    };
    auto camera = OpenOne(kFamilySetA);
    // Brightness moves by 4 and is cut to its range: 98 would become 102 and is written as 100, 2
    // would become -2 and is written as 0. Unlike a move, a step at the limit still returns true,
    // as the case that starts at 100 shows.
    for (Case c : {Case{98, true, 100}, Case{100, true, 100}, Case{2, false, 0}, Case{50, false, 46},
                   Case{50, true, 54}}) {
        camera->SetValue(kVideoProcAmpSet, kVideoProcAmpBrightness, c.from);
        EXPECT_TRUE(c.up ? driver_->BrightUp() : driver_->BrightDown()) << c.from;
        EXPECT_EQ(camera->Value(kVideoProcAmpSet, kVideoProcAmpBrightness), c.to) << c.from << " " << c.up;
    }
}

TEST_F(CaptureDriverTest, BrightnessThatCannotBeReadIsNotWritten) {
    auto camera = OpenOne(kFamilySetA);
    // Brightness is a read followed by a write of the changed value. When the read fails there is
    // no value to start from, so both directions return false and nothing is written.
    camera->FailProperty(kVideoProcAmpSet, kVideoProcAmpBrightness);
    EXPECT_FALSE(driver_->BrightUp());
    EXPECT_FALSE(driver_->BrightDown());
    EXPECT_TRUE(Writes(*camera).empty());
}

TEST_F(CaptureDriverTest, HomeResultNamesTheWritesThatFailed) {
    struct Case {
        int family;
        std::vector<std::uint32_t> failing;
        int result;
        std::vector<std::pair<std::uint32_t, std::int32_t>> attempted;
    };
    // On set A the result adds 1 for pan, 2 for tilt and 4 for the home property, so failures of
    // 50 and 54 give 6. A failed pan write ends the operation at once, while a failed tilt write
    // does not keep the home property from being tried. Set B needs a single write, so its only
    // failure result is 1.
    const std::vector<Case> cases = {
        {kFamilySetA, {}, 0, {{49, 32500}, {50, 32500}, {54, 1}}},
        {kFamilySetA, {49}, 1, {{49, 32500}}},
        {kFamilySetA, {50}, 2, {{49, 32500}, {50, 32500}, {54, 1}}},
        {kFamilySetA, {54}, 4, {{49, 32500}, {50, 32500}, {54, 1}}},
        {kFamilySetA, {50, 54}, 6, {{49, 32500}, {50, 32500}, {54, 1}}},
        {kFamilySetB, {}, 0, {{322, 72797769}}},
        {kFamilySetB, {322}, 1, {{322, 72797769}}},
    };
    for (const Case& c : cases) {
        // Needed in each round because the family, once found, is kept: a set B camera would
        // otherwise be addressed with the set A properties of the rounds before.
        capture::ResetForTesting();
        auto camera = OpenOne(c.family);
        const PropertySetId& set = c.family == kFamilySetA ? A.id : B.id;
        for (std::uint32_t id : c.failing) camera->FailProperty(set, id);
        EXPECT_EQ(capture::Home(), c.result);
        EXPECT_EQ(Writes(*camera), c.attempted);
        camera->ClearCalls();
        EXPECT_EQ(driver_->Home(), c.result == 0);
    }
}

TEST_F(CaptureDriverTest, TraceSwitchesTheCamerasOwnTracking) {
    for (int family : {kFamilySetA, kFamilySetB}) {
        capture::ResetForTesting();
        auto camera = OpenOne(family);
        const CapturePropertySet& set = family == kFamilySetA ? A : B;
        EXPECT_TRUE(driver_->StartTrace());
        EXPECT_EQ(camera->Value(set.id, set.trace), 1);
        EXPECT_TRUE(driver_->StopTrace());
        EXPECT_EQ(camera->Value(set.id, set.trace), 0);
        // From here on the property rejects writes, and StartTrace must pass that failure on as
        // false.
        camera->FailProperty(set.id, set.trace);
        EXPECT_FALSE(driver_->StartTrace());
    }
}

TEST_F(CaptureDriverTest, DeviceWithoutFilterOrPropertyInterfaceFailsEveryOperation) {
    struct Case {
        bool filter;
        bool interface;
        int stepResult;
    };
    for (Case c : {Case{false, true, kStepNoFilter}, Case{true, false, kStepNoInterface}}) {
        capture::ResetForTesting();
        auto camera = Camera("broken", kFamilySetA);
        camera->SetFilterAvailable(c.filter);
        camera->SetPropertyInterface(c.interface);
        Install({camera});
        // The device is listed, so Open does not fail with -1. No probe value can be read, though,
        // so the status stays 0 and the result is 1.
        EXPECT_EQ(driver_->Open(30), 1);
        EXPECT_FALSE(driver_->GetPowerStatus(nullptr));
        EXPECT_EQ(capture::Step(CaptureMove::kUp), c.stepResult);
        EXPECT_FALSE(driver_->Up());
        EXPECT_FALSE(driver_->ZoomIn());
        EXPECT_FALSE(driver_->Home());
        EXPECT_FALSE(driver_->BrightUp());
        EXPECT_FALSE(driver_->StartTrace());
        // Stop succeeds even here because it only ends timers and needs nothing from the device.
        EXPECT_TRUE(driver_->Stop());
        EXPECT_TRUE(timers_.Running().empty());
    }
}

TEST_F(CaptureDriverTest, StepResultsTellReadFromWriteFailures) {
    auto camera = OpenOne(kFamilySetA);
    // Set A positions are absolute, so a step first reads the current tilt and fails there. Set B
    // steps are relative and need no current value, so the same kind of failure below shows up at
    // the write.
    camera->FailProperty(A.id, A.tilt);
    EXPECT_EQ(capture::Step(CaptureMove::kUp), kStepReadFailed);
    capture::ResetForTesting();
    auto setB = OpenOne(kFamilySetB);
    setB->FailProperty(B.id, B.tilt);
    EXPECT_EQ(capture::Step(CaptureMove::kUp), kStepWriteFailed);
}

TEST_F(CaptureDriverTest, UnsupportedOperationsKeepTheirDefaults) {
    OpenOne(kFamilySetA);
    int pan = 0, tilt = 0;
    std::uint16_t zoom = 0;
    // The speed, step and position calls are not overridden by this driver and return false from
    // the base class. The power calls are overridden to return true without touching the camera.
    EXPECT_FALSE(driver_->SpeedUp(10));
    EXPECT_FALSE(driver_->SpeedLeft(10));
    EXPECT_FALSE(driver_->StepMove(10, 10));
    EXPECT_FALSE(driver_->StepZoom(1));
    EXPECT_FALSE(driver_->GetPos(&pan, &tilt, &zoom));
    EXPECT_FALSE(driver_->SetPos(1, 2, 3));
    EXPECT_TRUE(driver_->PowerOn());
    EXPECT_TRUE(driver_->PowerOff());
    EXPECT_TRUE(driver_->PowerToggle());
}

// The system's own devices: DirectShow on Windows (none under Wine), V4L2 devices on POSIX.
TEST(CaptureSystemDevicesTest, OpenOnTheSystemsDevicesAnswersWithoutHanging) {
    // This test runs without the fixture, so it clears the shared capture state itself, before and
    // after.
    capture::ResetForTesting();
    testing::CaptureDevicesScope platformDevices(nullptr);
    bool any = PlatformCaptureDevices().Enumerate();
    CaptureCameraDriver driver;
    // Whether an attached device is a supported camera cannot be known here, so both 1 and 2 are
    // accepted when the system lists a device. With none listed, only -1 is right.
    int state = driver.Open(30);
    if (any)
        EXPECT_TRUE(state == 1 || state == 2) << state;
    else
        EXPECT_EQ(state, -1);
    capture::ResetForTesting();
}

}  // namespace
}  // namespace ptz
