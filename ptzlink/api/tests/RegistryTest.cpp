/*
 * Drives the exported camera functions against fake cameras and checks how selection, background
 * refresh and the shared last result affect each other. A test writes the configuration, plugs
 * cameras into ports and calls Init, which returns once the first refresh is over, so the log is
 * quiet when it is read. Later calls act on the current camera, and log entries name the operation
 * and the port. The last result, the current camera and the selected ordinal persist between
 * calls, so the order within a test matters. Configuration slots count from 1, table indexes from
 * 0, and ordinals number the configured slots alone.
 */
#include <functional>
#include <thread>
#include <utility>

#include "RegistryFixture.h"

namespace ptz::testing {
namespace {

using Strings = std::vector<std::string>;

// The sleeps run on the fake clock: 1000 ms in CameraInit and 200 ms more in CameraUninit.
TEST_F(RegistryTest, InitSleepsReturnsNotReadyAndSharesThatResult) {
    Configure({{1, 2}});
    cameras_.Plug(1, 2);
    EXPECT_EQ(Init(), CAMERA_NOT_READY);
    EXPECT_EQ(clock_.Sleeps(), (std::vector<std::int64_t>{1000}));
    EXPECT_EQ(CameraSelCam(0), CAMERA_NOT_READY);  // lastResult, not 0
    EXPECT_EQ(CameraUninit(), CAMERA_NOT_SELECTED);
    EXPECT_EQ(clock_.Sleeps(), (std::vector<std::int64_t>{1000, 200}));
    EXPECT_EQ(CameraUp(), CAMERA_NOT_SELECTED);
    // Refresh and detect need no current camera, so they succeed even after CameraUninit, where a
    // movement is refused.
    EXPECT_EQ(CameraRefresh(), CAMERA_OK);
    EXPECT_EQ(CameraDetect(), CAMERA_OK);
}

// Camera 1 answers and camera 2 refuses. A success stores CAMERA_OK, while a refused movement
// stores nothing and returns what an earlier call left, so the same CameraRight on camera 2 gives
// different results depending on what ran before it.
TEST_F(RegistryTest, LastResultIsSharedByEveryForwardingFunction) {
    Configure({{1, 2}, {2, 1}}, 2);
    cameras_.Plug(1, 2);
    cameras_.Plug(2, 1);
    cameras_.SetAnswers(2, false);
    Init();
    ASSERT_EQ(CameraSelCam(1), CAMERA_NOT_READY);
    EXPECT_EQ(CameraLeft(), CAMERA_NOT_READY) << "a refusal before any success returns what Init stored";
    ASSERT_EQ(CameraSelCam(0), CAMERA_NOT_READY);
    EXPECT_EQ(CameraLeft(), CAMERA_OK);
    ASSERT_EQ(CameraSelCam(1), CAMERA_OK) << "selection returns the shared result";
    EXPECT_EQ(CameraRight(), CAMERA_OK) << "a refusal after a success still returns 0";
    EXPECT_EQ(CameraStatus(), CAMERA_NOT_READY) << "status queries store 6 before they ask";
    // Same camera and same refusal as two lines up, but the status query in between replaced the
    // stored success with CAMERA_NOT_READY.
    EXPECT_EQ(CameraRight(), CAMERA_NOT_READY);
    EXPECT_EQ(CameraGetAbility(), 42);
    // Two slots are configured, so ordinals 0 and 1 exist and 2 is the first one out of range.
    EXPECT_EQ(CameraSelCam(2), CAMERA_BAD_INDEX);
    EXPECT_EQ(CameraLeft(), CAMERA_NOT_SELECTED) << "a bad index leaves no current camera";
    EXPECT_EQ(CameraGetAbility(), 0);
}

TEST_F(RegistryTest, EachExportForwardsToItsOperationWithItsArguments) {
    Configure({{3, 2}});
    cameras_.Plug(3, 2);
    Init();
    int pan = 0, tilt = 0;
    unsigned short zoom = 0;
    // Pairs an exported call with the one log entry it must produce: the operation, its arguments
    // and the port after "@". The zoom of CameraSetPos is cut to 16 bits, so 70000 arrives as
    // 70000 - 65536 = 4464.
    struct Case {
        std::function<_CAMERA_RETURN()> call;
        const char* expected;
    } cases[] = {
        {[] { return CameraPowerOn(); }, "PowerOn@3"},
        {[] { return CameraPowerOff(); }, "PowerOff@3"},
        {[] { return CameraUp(); }, "Up@3"},
        {[] { return CameraUp(5); }, "SpeedUp(5)@3"},
        {[] { return CameraDown(); }, "Down@3"},
        {[] { return CameraSpeedDown(6); }, "SpeedDown(6)@3"},
        {[] { return CameraLeft(); }, "Left@3"},
        {[] { return CameraSpeedLeft(7); }, "SpeedLeft(7)@3"},
        {[] { return CameraRight(); }, "Right@3"},
        {[] { return CameraSpeedRight(8); }, "SpeedRight(8)@3"},
        {[] { return CameraStepMove(124, -3); }, "StepMove(124,-3)@3"},
        {[] { return CameraStepZoom(-2); }, "StepZoom(-2)@3"},
        {[] { return CameraStop(); }, "Stop@3"},
        {[] { return CameraZoomIn(); }, "ZoomIn@3"},
        {[] { return CameraZoomOut(); }, "ZoomOut@3"},
        {[] { return CameraZoomStop(); }, "ZoomStop@3"},
        {[] { return CameraHome(); }, "Home@3"},
        {[] { return CameraBrightUp(); }, "BrightUp@3"},
        {[] { return CameraBrightDown(); }, "BrightDown@3"},
        {[] { return CameraSetPos(-1, 2, 70000); }, "SetPos(-1,2,4464)@3"},
        {[&] { return CameraGetPos(&pan, &tilt, &zoom); }, "GetPos@3"},
        {[] { return CameraStartTrace(); }, "StartTrace@3"},
        {[] { return CameraStopTrace(); }, "StopTrace@3"},
    };
    for (const Case& c : cases) {
        // Clearing the log before each call lets the comparison show that the call reached the
        // driver exactly once and caused no other operation.
        cameras_.ClearLog();
        EXPECT_EQ(c.call(), CAMERA_OK) << c.expected;
        EXPECT_EQ(cameras_.Log(), Strings{c.expected});
    }
    EXPECT_EQ(pan, -103);
    EXPECT_EQ(tilt, 53);
    EXPECT_EQ(zoom, 60003);

    cameras_.SetPowerByte(3, 1);
    int on = -1;
    EXPECT_EQ(CameraGetPowerStatus(&on), CAMERA_OK);
    EXPECT_EQ(on, 1);
    // A null output is accepted, and the query still succeeds.
    EXPECT_EQ(CameraGetPowerStatus(nullptr), CAMERA_OK);

    // Slot 3 is the only configured one, so ordinal 1 is out of range and the current camera is
    // dropped. The same calls must then be refused without reaching a driver, which the empty log
    // confirms.
    ASSERT_EQ(CameraSelCam(1), CAMERA_BAD_INDEX);
    cameras_.ClearLog();
    for (const Case& c : cases) EXPECT_EQ(c.call(), CAMERA_NOT_SELECTED) << c.expected;
    EXPECT_EQ(CameraGetPowerStatus(&on), CAMERA_NOT_SELECTED);
    EXPECT_EQ(CameraStatus(), CAMERA_NOT_SELECTED);
    EXPECT_TRUE(cameras_.Log().empty());
}

// No camera is plugged in, so slot 3 is configured but has no driver. It still takes ordinal 0,
// which maps to table index 2. Selecting it is valid and returns the shared result, while commands
// find no current camera.
TEST_F(RegistryTest, OrdinalsCountConfiguredSlotsWithoutDrivers) {
    Configure({{3, 7}});
    Init();
    CameraSlotTable& table = SlotTable();
    EXPECT_EQ(table.ConfiguredCount(), 1);
    EXPECT_EQ(table.FindSlotOfOrdinal(0), 2);
    EXPECT_EQ(table.FindSlotOfOrdinal(1), -1);
    EXPECT_FALSE(table.HasDriver(2));
    EXPECT_EQ(CameraSelCam(0), CAMERA_NOT_READY);
    EXPECT_EQ(CameraUp(), CAMERA_NOT_SELECTED);
    EXPECT_EQ(CameraHome(), CAMERA_NOT_SELECTED);
    EXPECT_EQ(CameraGetStatus(0), CAMERA_NOT_SELECTED);
}

TEST_F(RegistryTest, TypeCodesWithoutDriverClassesStillCountAsConfigured) {
    // Slot 5 and slot 30 with code 9, a code without class, and a value beyond 16 bits whose low
    // bits would read as code 1.
    Configure({{5, 9}, {30, 9}, {6, 11}, {7, -3}, {8, 65537}, {9, 1}}, 6);
    // A camera answers at each of these ports, so a missing driver comes from the registry's own
    // choice and not from a silent port. Port 8 also offers code 1, which 65537 would become if
    // cut to 16 bits (65537 - 65536 = 1).
    for (int port : {5, 6, 7, 8, 9, 30}) cameras_.Plug(port, 9);
    cameras_.Plug(8, 1);
    Init();
    // A second round of attempts, since the refresh too must leave the unusable codes alone.
    NextRefresh();
    CameraSlotTable& table = SlotTable();
    EXPECT_EQ(table.ConfiguredCount(), 6);
    // Slots 5, 6, 7, 8 and 9 come before slot 30, which therefore has ordinal 5, the one selected
    // at the end of the test.
    EXPECT_EQ(table.CountConfiguredBefore(29), 5);
    EXPECT_FALSE(table.HasDriver(4)) << "code 9 outside slot 30";
    EXPECT_TRUE(table.HasDriver(29)) << "code 9 in slot 30";
    for (int slot : {5, 6, 7, 8}) EXPECT_FALSE(table.HasDriver(slot)) << slot;
    // Index 7 is slot 8, whose 65537 does not fit and is held as -1.
    EXPECT_EQ(table.TypeCodeOf(7), -1);
    // Requests are written as table index and code, so "4:9" is slot 5 and "7:1" is slot 8.
    for (const std::string& request : cameras_.Requests()) {
        EXPECT_NE(request, "4:9") << "the factory is never asked for code 9 outside slot 30";
        EXPECT_NE(request, "7:1") << "a value beyond 16 bits must not turn into code 1";
    }
    EXPECT_EQ(CameraSelCam(5), CAMERA_NOT_READY);
    EXPECT_EQ(CameraGetAbility(), 70);
}

TEST_F(RegistryTest, OpenResultsDecideWhatIsKeptAndCounted) {
    // Results 1 and 2 keep the driver and count as present. Results from -1 to -6 discard it. The
    // others, 0, 3 and -7, keep the driver without counting it as present, so being kept and being
    // present are separate questions.
    struct Case {
        int state;
        bool kept;
        bool present;
    } cases[] = {{1, true, true},    {2, true, true},    {-1, false, false}, {-2, false, false},
                 {-3, false, false}, {-4, false, false}, {-5, false, false}, {-6, false, false},
                 {0, true, false},   {3, true, false},   {-7, true, false}};
    std::map<int, int> slots;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int port = static_cast<int>(i) + 1;
        slots[port] = 2;
        cameras_.ForceOpenResult(port, cases[i].state);
    }
    Configure(slots, static_cast<int>(slots.size()));
    Init();
    int present = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(SlotTable().HasDriver(static_cast<int>(i)), cases[i].kept) << "state " << cases[i].state;
        present += cases[i].present ? 1 : 0;
    }
    // Two of the eleven cases are present, yet all eleven stay configured, because the outcome of
    // opening a camera does not change the configuration.
    EXPECT_EQ(SlotTable().PresentCount(), present);
    EXPECT_EQ(SlotTable().ConfiguredCount(), static_cast<int>(std::size(cases)));
}

TEST_F(RegistryTest, RefreshAdoptsACameraOfTheSelectedOrdinal) {
    // Slots 1, 4 and 6 get ordinals 0, 1 and 2. Selecting ordinal 1 means slot 4, where nothing is
    // plugged in yet.
    Configure({{1, 2}, {4, 1}, {6, 3}}, 3);
    cameras_.Plug(1, 2);
    Init();
    EXPECT_EQ(CameraSelCam(1), CAMERA_NOT_READY);
    EXPECT_EQ(CameraLeft(), CAMERA_NOT_SELECTED);

    // Switched on later: slot 6 (another ordinal) is picked up but does not become current.
    cameras_.Plug(6, 3);
    NextRefresh();
    EXPECT_TRUE(SlotTable().HasDriver(5));
    EXPECT_EQ(CameraLeft(), CAMERA_NOT_SELECTED);

    cameras_.Plug(4, 1);
    // Slot 4 holds the selected ordinal, so the refresh makes its camera current without another
    // CameraSelCam.
    NextRefresh();
    cameras_.ClearLog();
    EXPECT_EQ(CameraLeft(), CAMERA_OK);
    EXPECT_EQ(cameras_.Log(), Strings{"Left@4"});

    // A refresh never touches a slot that has a driver.
    cameras_.ClearLog();
    NextRefresh();
    EXPECT_TRUE(cameras_.LogOf("Open").empty());
}

TEST_F(RegistryTest, RefreshRetriesFailedSlotsOncePerPeriod) {
    Configure({{2, 1}, {3, 2}}, 2);
    Init();
    // Each slot is tried twice by now: once by CameraInit itself and once by the first refresh,
    // which Init waits for.
    EXPECT_EQ(cameras_.LogOf("Open"), (Strings{"Open1@2", "Open2@3", "Open1@2", "Open2@3"}));
    cameras_.ClearLog();
    NextRefresh();
    EXPECT_EQ(cameras_.LogOf("Open"), (Strings{"Open1@2", "Open2@3"}));

    // A second CameraInit without CameraUninit leaves one refresh thread, not two.
    Init();
    cameras_.ClearLog();
    NextRefresh();
    // A leftover thread from the first CameraInit would double these entries.
    EXPECT_EQ(cameras_.LogOf("Open"), (Strings{"Open1@2", "Open2@3"}));
    // A driver that failed to open is destroyed, not kept for the next attempt.
    EXPECT_EQ(cameras_.LiveDrivers(), 0);

    // After CameraUninit no thread is left to refresh.
    CameraUninit();
    EXPECT_FALSE(SlotTable().RefreshThreadAlive());
    cameras_.ClearLog();
    clock_.Advance(60000);
    // This wait is in real time: a surviving thread would need a moment to wake from the advanced
    // clock and leave its entries in the log.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(cameras_.Log().empty());
}

// Ordinals 0, 1 and 2 are slots 1, 2 and 5. CameraGetStatus(2) makes slot 5 current, so CameraHome
// goes there, while the selected ordinal remains 0.
TEST_F(RegistryTest, GetStatusSwitchesTheCurrentCameraButNotTheSelection) {
    Configure({{1, 2}, {2, 2}, {5, 2}}, 3);
    for (int port : {1, 2, 5}) cameras_.Plug(port, 2);
    cameras_.SetAnswers(2, false);
    Init();
    ASSERT_EQ(CameraSelCam(0), CAMERA_NOT_READY);
    EXPECT_EQ(CameraGetStatus(2), CAMERA_OK);
    cameras_.ClearLog();
    EXPECT_EQ(CameraHome(), CAMERA_OK);
    EXPECT_EQ(cameras_.Log(), Strings{"Home@5"});
    EXPECT_EQ(SlotTable().SelectedOrdinal(), 0);

    EXPECT_EQ(CameraGetStatus(1), CAMERA_NOT_READY) << "no answer leaves the 6 it stored";
    // Ordinal 3 does not exist. Asking for it drops the current camera, which is why the next
    // CameraHome is refused.
    EXPECT_EQ(CameraGetStatus(3), CAMERA_NOT_SELECTED);
    EXPECT_EQ(CameraHome(), CAMERA_NOT_SELECTED);
}

// The first toggle switches off and the second on. Port 4 does not answer, yet it is still sent
// the command and does not spoil the result.
TEST_F(RegistryTest, PowerToggleSwitchesAllOffFirstThenOnInSlotOrder) {
    Configure({{2, 2}, {4, 2}, {7, 2}}, 3);
    for (int port : {2, 4, 7}) cameras_.Plug(port, 2);
    cameras_.SetAnswers(4, false);
    Init();
    cameras_.ClearLog();
    EXPECT_EQ(CameraPowerToggle(), CAMERA_OK);
    EXPECT_EQ(CameraPowerToggle(), CAMERA_OK);
    EXPECT_EQ(cameras_.Log(),
              (Strings{"PowerOff@2", "PowerOff@4", "PowerOff@7", "PowerOn@2", "PowerOn@4", "PowerOn@7"}));

    // Without a current camera the toggle still switches, and reports 1.
    ASSERT_EQ(CameraSelCam(9), CAMERA_BAD_INDEX);
    cameras_.ClearLog();
    EXPECT_EQ(CameraPowerToggle(), CAMERA_NOT_SELECTED);
    // Two toggles came before, so this third one switches off again; the direction does not depend
    // on a current camera.
    EXPECT_EQ(cameras_.Log(), (Strings{"PowerOff@2", "PowerOff@4", "PowerOff@7"}));
    EXPECT_EQ(CameraAllPowerOn(), CAMERA_OK) << "the power-all functions need no current camera";
}

TEST_F(RegistryTest, UninitDestroysEveryDriverAndKeepsTheConfiguration) {
    Configure({{1, 2}, {3, 1}}, 2);
    cameras_.Plug(1, 2);
    cameras_.Plug(3, 1);
    Init();
    EXPECT_EQ(cameras_.LiveDrivers(), 2);
    cameras_.ClearLog();
    EXPECT_EQ(CameraUninit(), CAMERA_NOT_SELECTED);
    EXPECT_EQ(cameras_.Log(), (Strings{"Destroy@1", "Destroy@3"}));
    EXPECT_EQ(cameras_.LiveDrivers(), 0);
    EXPECT_EQ(SlotTable().ConfiguredCount(), 2);
    EXPECT_EQ(CameraLeft(), CAMERA_NOT_SELECTED);
    // The configuration survives, so ordinal 1 is still in range. The result is the stored
    // CAMERA_NOT_SELECTED and not CAMERA_BAD_INDEX.
    EXPECT_EQ(CameraSelCam(1), CAMERA_NOT_SELECTED) << "the selection still works and returns lastResult";
}

TEST_F(RegistryTest, MissingFolderAndGarbageValues) {
    // Garbage: text reads as 0 (not configured), "2x" as 2, an empty value as the default.
    Configure({}, 1, "CameraDevice1=abc\r\nCameraDevice2=2x\r\nCameraDevice3=\r\n");
    cameras_.Plug(2, 2);
    Init();
    // Slot 2 alone counts: "2x" is read up to the first character that is not a digit, and the
    // other two values leave their slots unconfigured.
    EXPECT_EQ(SlotTable().ConfiguredCount(), 1);
    EXPECT_TRUE(SlotTable().HasDriver(1));
    CameraUninit();

    // No folder: the scan cannot write, nothing is configured, and the folder is not created.
    std::filesystem::remove_all(dir_ / "VN");
    EXPECT_EQ(Init(), CAMERA_NOT_READY);
    EXPECT_EQ(SlotTable().ConfiguredCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "VN"));
    EXPECT_EQ(CameraUp(), CAMERA_NOT_SELECTED);
}

// Counts its living instances through a counter owned by the test, and writes 1, 2, 3 and 4 so
// that swapped outputs would show.
class Tracker final : public FaceTracking {
  public:
    explicit Tracker(int* alive) : alive_(alive) { ++*alive_; }
    ~Tracker() override { --*alive_; }
    int ImageIn(unsigned char* image, int* x, int* y, int* right, int* bottom) override {
        // Returns without touching the outputs, so the zeros the test sees after a null frame come
        // from CameraImageIn.
        if (image == nullptr) return CAMERA_IMAGE_FAILED;
        for (auto [out, value] : {std::pair{x, 1}, {y, 2}, {right, 3}, {bottom, 4}})
            if (out) *out = value;
        return CAMERA_IMAGE_DONE;
    }

  private:
    int* alive_;
};

TEST_F(RegistryTest, ImageInUsesTheTrackerOfTheCurrentCycle) {
    int alive = 0;
    const FaceTrackingFactory factory = [&] { return std::make_unique<Tracker>(&alive); };
    FaceTrackingScope tracking(&factory);
    // No camera is configured: tracking depends on CameraInit having run, not on a current camera.
    Configure({});
    int x = 9, y = 9, r = 9, b = 9;
    unsigned char frame[16] = {};
    EXPECT_EQ(CameraImageIn(frame, &x, &y, &r, &b), CAMERA_IMAGE_FAILED);
    EXPECT_EQ(x + y + r + b, 0);
    Init();
    Init();
    EXPECT_EQ(alive, 1) << "a second CameraInit replaces the tracker";
    EXPECT_EQ(CameraImageIn(frame, &x, &y, &r, &b), CAMERA_IMAGE_DONE);
    EXPECT_EQ(std::vector<int>({x, y, r, b}), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(CameraImageIn(nullptr, &x, &y, &r, &b), CAMERA_IMAGE_FAILED);
    EXPECT_EQ(x + y + r + b, 0);
    // Null outputs are skipped, and the frame is still processed.
    EXPECT_EQ(CameraImageIn(frame, nullptr, nullptr, nullptr, nullptr), CAMERA_IMAGE_DONE);
    x = 9;
    EXPECT_EQ(CameraImageIn(frame, &x, nullptr, nullptr, nullptr), CAMERA_IMAGE_DONE);
    EXPECT_EQ(x, 1);
    CameraUninit();
    // CameraUninit destroys the tracker itself; the scope keeps only the factory installed.
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(CameraImageIn(frame, &x, &y, &r, &b), CAMERA_IMAGE_FAILED);
}

}  // namespace
}  // namespace ptz::testing
