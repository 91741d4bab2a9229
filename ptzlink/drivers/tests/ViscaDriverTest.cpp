// ViscaDriver and ViscaVariantDriver against simulated VISCA cameras on pseudo-terminals: the
// model classes, every command's wire frames, the speed ramp across drivers, commands posted while one runs,
// the variant's start-up, and faults.
#include <gtest/gtest.h>

#include <functional>

#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/drivers/ViscaDriver.h"
#include "ptzlink/drivers/ViscaProtocol.h"
#include "ptzlink/drivers/ViscaVariantDriver.h"
#include "ptzlink/drivers/tests/DriverRig.h"
#include "ptzlink/testing/DebugCapture.h"

namespace ptz {
namespace {

using testing::Bytes;
using Frames = std::vector<Bytes>;

// Whole VISCA frames, compared byte for byte with what the camera received. The first byte
// addresses camera 1 (0x81) or all cameras on the line (0x88), the second tells a command (0x01)
// from an inquiry (0x09), and 0xFF ends the frame. A change to one of these constants changes the
// expectation of each test that uses it.
const Bytes kPowerOn{0x81, 0x01, 0x04, 0x00, 0x02, 0xFF};
const Bytes kIfClear{0x88, 0x01, 0x00, 0x01, 0xFF};
const Bytes kAddressSet{0x88, 0x30, 0x01, 0xFF};
const Bytes kVersion{0x81, 0x09, 0x00, 0x02, 0xFF};
const Bytes kPowerInq{0x81, 0x09, 0x04, 0x00, 0xFF};
const Bytes kZoomInq{0x81, 0x09, 0x04, 0x47, 0xFF};
const Bytes kPanTiltInq{0x81, 0x09, 0x06, 0x12, 0xFF};
const Bytes kStop{0x81, 0x01, 0x06, 0x01, 0x0E, 0x0C, 0x03, 0x03, 0xFF};
const Bytes kExpCompOn{0x81, 0x01, 0x04, 0x3E, 0x02, 0xFF};
const Bytes kBacklightOff{0x81, 0x01, 0x04, 0x33, 0x03, 0xFF};
const Bytes kAutoFocus{0x81, 0x01, 0x04, 0x38, 0x02, 0xFF};
const Bytes kZoomStop{0x81, 0x01, 0x04, 0x07, 0x00, 0xFF};

// Builds a continuous pan and tilt drive. The last two arguments are directions: for pan 1 is
// left, 2 right and 3 still, for tilt 1 is up, 2 down and 3 still. Speed left at 100 percent is
// thus Drive(0x18, 0, 1, 3).
Bytes Drive(uint8_t pp, uint8_t tt, uint8_t pan, uint8_t tilt) {
    return {0x81, 0x01, 0x06, 0x01, pp, tt, pan, tilt, 0xFF};
}
// VISCA carries a 16-bit position as four bytes of four bits each, highest first, so that no data
// byte can look like the 0xFF terminator. The shift binds tighter than the mask: 300 is 0x012C and
// becomes 00 01 02 0C.
Bytes ZoomTo(unsigned z) {
    return {0x81,
            0x01,
            0x04,
            0x47,
            uint8_t(z >> 12 & 15),
            uint8_t(z >> 8 & 15),
            uint8_t(z >> 4 & 15),
            uint8_t(z & 15),
            0xFF};
}
// Builds the absolute move with its pan and tilt speeds in front of the two positions, each split
// as in ZoomTo. Pan 1000 is 0x03E8 and becomes 00 03 0E 08; tilt 2000 is 0x07D0 and becomes 00 07
// 0D 00.
Bytes MoveTo(uint8_t vv, uint8_t ww, unsigned p, unsigned t) {
    return {0x81,
            0x01,
            0x06,
            0x02,
            vv,
            ww,
            uint8_t(p >> 12 & 15),
            uint8_t(p >> 8 & 15),
            uint8_t(p >> 4 & 15),
            uint8_t(p & 15),
            uint8_t(t >> 12 & 15),
            uint8_t(t >> 8 & 15),
            uint8_t(t >> 4 & 15),
            uint8_t(t & 15),
            0xFF};
}

// Runs real drivers against simulated cameras while the test holds the time: waits on the fake
// clock pass at once and are recorded, and the speed ramp's timers advance when a test calls Tick.
// Cameras are kept by camera number, so one test can drive several at a time.
class ViscaTest : public ::testing::Test {
  protected:
    // Starts a camera of the model on camera number n and opens a driver for it.
    template <class Driver = ViscaDriver>
    std::unique_ptr<Driver> OpenOn(int n, const std::string& model, int expectOpen = DriverState::Answered) {
        cameras_[n] = testing::StartCamera(folder_, n, model);
        EXPECT_TRUE(cameras_[n]);
        auto driver = std::make_unique<Driver>();
        const int opened = driver->Open(n);
        // The start-up may already have ended when Open looks: 2 instead of 1.
        if (expectOpen == DriverState::Answered) {
            EXPECT_TRUE(DriverState::IsPresent(opened));
        } else {
            EXPECT_EQ(opened, expectOpen);
        }
        // Only an open that is expected to succeed has a start-up to wait for. Its last frames
        // must have arrived before the test goes on, or they would come in after a later
        // ClearFrames and count as frames of the next command.
        if (expectOpen > 0) {
            EXPECT_TRUE(testing::Eventually([&] { return driver->GetState() == DriverState::Ready; }));
            testing::Quiet(*cameras_[n], 100);
        }
        return driver;
    }
    // The number must belong to a camera already started in this test: the map's index operator
    // adds an empty pointer for an unknown number, and that would be dereferenced here.
    camsim::SimulatedCamera& Camera(int n = 1) { return *cameras_[n]; }
    // Hands the camera a fresh CameraState in which just these three values are set, so nothing
    // else is carried over from the state before. The frames are cleared last, which leaves the
    // test with an empty record.
    void Place(int pan, int tilt, int zoom, int n = 1) {
        camsim::CameraState s;
        s.pan = pan;
        s.tilt = tilt;
        s.zoom = zoom;
        Camera(n).SetState(s);
        Camera(n).ClearFrames();
    }
    // Posts and returns the frames of the command once the line is quiet.
    // The worker has ended the command (and dropped what came meanwhile) before Run returns, so
    // the next posting is carried out. A VISCA worker ends a command with a 1-millisecond wait that
    // finds nothing: the clock's count of those tells that it is idle again.
    Frames Run(const std::function<bool()>& post, size_t frames, int n = 1) {
        Camera(n).ClearFrames();
        clock_.ClearWaits();
        // The count is read before posting because the worker may end the command before the next
        // line runs. Read afterwards, it could already include that wait, and the wait for one
        // more would run out its 10 seconds.
        const std::int64_t idle = clock_.TimedOutWaits(1);
        EXPECT_TRUE(post());
        EXPECT_TRUE(clock_.AwaitTimedOutWaits(1, idle + 1, std::chrono::seconds(10)));
        // The worker being idle does not mean that the camera has read everything yet, so the
        // expected number is awaited first. The quiet period after it brings out surplus frames,
        // and it is the whole check when no frame is expected.
        if (frames > 0) Camera(n).WaitForFrames(frames, std::chrono::seconds(10));
        return testing::Quiet(Camera(n), 60);
    }

    camsim::WorkFolder folder_;
    testing::FakeClock clock_{testing::FakeClock::kWaitsPassAtOnce};
    testing::ManualTimers timers_;
    // Declared after the clock and the timers because it is built from them. Members are destroyed
    // in reverse order, so the cameras go first, then this environment, and only then the clock,
    // the timers and the folder.
    testing::Environment env_{clock_, timers_};
    std::map<int, std::unique_ptr<camsim::SimulatedCamera>> cameras_;
};

// Opens a new driver for each model and tells the classes apart by three results: the start-up
// frames, the top tilt speed and the distance of one step move. The 0439 model appears twice
// because the override key changes its class: the same step ends at pan 1450 without the key and
// at pan 1 with it.
TEST_F(ViscaTest, ModelClassesChooseLimitsAndStartUp) {
    const Frames common = {kPowerOn, kIfClear, kVersion, kBacklightOff};
    const Frames sonyTail = {{0x81, 0x01, 0x04, 0x58, 0x02, 0xFF},
                             {0x81, 0x01, 0x04, 0x06, 0x02, 0xFF},
                             {0x81, 0x01, 0x04, 0x5A, 0x02, 0xFF},
                             {0x81, 0x01, 0x04, 0x39, 0x00, 0xFF},
                             kExpCompOn,
                             kAutoFocus,
                             kZoomStop};
    const Frames class0Tail = {{0x81, 0x01, 0x04, 0x39, 0x03, 0xFF}, kAutoFocus, kZoomStop};
    struct Case {
        const char* model;
        bool overrideKey;
        uint8_t tiltMax;
        bool class0;
        int stepPan;  // pan after StepMove(100, 0) from 350 at zoom 0
    } cases[] = {
        {"visca-0001-0402", true, 0x14, true, 350},
        {"visca-0001-040e", false, 0x17, false, 350 + 165},
        {"visca-0001-0504", true, 0x17, false, 1},
        {"visca-0001-040d", true, 0x14, false, 350 + 218},
        {"visca-0001-0439", false, 0x17, false, 350 + 1100},
        {"visca-0001-0439", true, 0x17, false, 1},
        {"visca-0001-0701", true, 0x17, false, 350 + 1100},
        {"visca-0020-0001", false, 0x17, false, 350 + 2200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.overrideKey ? " override" : ""));
        // The key is written as "0" too, since the folder is shared by all the cases and a "1"
        // from the case before could otherwise remain. It has to be set before the driver opens.
        folder_.Set("Ptzlink", "FackD70_1", c.overrideKey ? "1" : "0");
        // The driver of the previous case is already gone here. The assignment starts the new
        // camera before it destroys the old one.
        cameras_[1] = testing::StartCamera(folder_, 1, c.model);
        auto driver = std::make_unique<ViscaDriver>();
        EXPECT_EQ(driver->GetAbility(), 0);
        ASSERT_TRUE(DriverState::IsPresent(driver->Open(1)));
        ASSERT_TRUE(testing::Eventually([&] { return driver->GetState() == DriverState::Ready; }));
        EXPECT_EQ(driver->GetAbility(), 15);
        // The start-up is a common part, which ends with backlight off, followed by a tail that
        // depends on the class. The comparison covers the order as well as the content.
        Frames expected = common;
        for (const auto& f : c.class0 ? class0Tail : sonyTail) expected.push_back(f);
        EXPECT_EQ(testing::AwaitFrames(Camera(), expected.size()), expected);
        // Full speed makes the class's tilt limit visible in the frame: 0x14 or 0x17, with the pan
        // speed at 0.
        EXPECT_EQ(Run([&] { return driver->SpeedUp(100); }, 1), (Frames{Drive(0, c.tiltMax, 3, 1)}));
        Place(350, 10, 0);
        Frames step = Run([&] { return driver->StepMove(100, 0); }, 3);
        ASSERT_EQ(step.size(), 3u);
        // The pan is read from the simulator, not from the frame, so it shows where the camera
        // ended up. The 0402 model still exchanges three frames but stays at 350.
        EXPECT_EQ(Camera().State().pan, c.stepPan);
    }
}

// Each way an open can fail has its own result: a camera that answers with a model the driver does
// not take is Unsupported, one without a usable answer in time is NoAnswer, and a port that cannot
// be opened is PortFailed. The 0005-0501 model is refused here although it answers properly;
// ViscaVariantDriver is the one that opens it.
TEST_F(ViscaTest, UnsupportedOrSilentCamerasFailTheOpen) {
    struct Case {
        const char* model;
        camsim::Fault fault;
        int open;
    } cases[] = {
        {"visca-0001-0439", camsim::Fault::kWrongModel, DriverState::Unsupported},
        {"visca-0005-0501", camsim::Fault::kNone, DriverState::Unsupported},
        {"visca-0001-0439", camsim::Fault::kSilent, DriverState::NoAnswer},
        // Noise of the right length passes the interface clear; the version is then nonsense.
        {"visca-0001-0439", camsim::Fault::kGarbage, DriverState::Unsupported},
        {"visca-0001-0439", camsim::Fault::kPartial, DriverState::NoAnswer},
        {"visca-0001-0439", camsim::Fault::kLate, DriverState::NoAnswer},
        {"visca-0001-0439", camsim::Fault::kVanish, DriverState::NoAnswer},
    };
    for (const auto& c : cases) {
        cameras_[1] = testing::StartCamera(folder_, 1, c.model);
        Camera().SetFault(c.fault, 300);  // past the 80 ms reply waits
        // Measured on the real clock, since the fake clock's waits take no time and would not show
        // an open that hangs.
        auto start = std::chrono::steady_clock::now();
        ViscaDriver driver;
        EXPECT_EQ(driver.Open(1), c.open) << c.model << " fault " << static_cast<int>(c.fault);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        // After a failed open the driver must refuse commands, and the refused drive must not
        // leave a ramp timer running.
        EXPECT_FALSE(driver.Up());
        EXPECT_TRUE(timers_.Running().empty());
    }
    // No camera was started under number 9, so there is no port to open.
    ViscaDriver missing;
    EXPECT_EQ(missing.Open(9), DriverState::PortFailed);
}

TEST_F(ViscaTest, CommandsSendTheirFrames) {
    auto d = OpenOn(1, "visca-0001-0439");  // class 3
    testing::DebugCapture debug;
    // The rows run in order on one camera, and the power rows depend on it: the first power off
    // leaves the camera off for the next row, and the toggle then turns it on again. The speeds
    // fit 1 + (max - 1) * percent / 100 in whole numbers. With the pan maximum of 24, 0 gives 1,
    // 50 gives 12, 100 gives 24 and 150 gives 35; with the tilt maximum of 23, 50 gives 12.
    struct Case {
        const char* name;
        std::function<bool()> post;
        Frames frames;
        std::vector<std::int64_t> waits;
    } cases[] = {
        {"stop waits and sends the stop twice", [&] { return d->Stop(); }, {kStop, kStop}, {100}},
        {"zoom stop", [&] { return d->ZoomStop(); }, {kZoomStop, kZoomStop}, {30}},
        {"zoom in", [&] { return d->ZoomIn(); }, {{0x81, 0x01, 0x04, 0x07, 0x24, 0xFF}}, {}},
        {"zoom out", [&] { return d->ZoomOut(); }, {{0x81, 0x01, 0x04, 0x07, 0x34, 0xFF}}, {}},
        {"speed left 0", [&] { return d->SpeedLeft(0); }, {Drive(1, 0, 1, 3)}, {}},
        {"speed left 100", [&] { return d->SpeedLeft(100); }, {Drive(0x18, 0, 1, 3)}, {}},
        {"speed left 150", [&] { return d->SpeedLeft(150); }, {Drive(0x23, 0, 1, 3)}, {}},
        {"speed right 50", [&] { return d->SpeedRight(50); }, {Drive(12, 0, 2, 3)}, {}},
        {"speed down 50", [&] { return d->SpeedDown(50); }, {Drive(0, 12, 3, 2)}, {}},
        {"home", [&] { return d->Home(); }, {{0x81, 0x01, 0x06, 0x04, 0xFF}}, {}},
        {"bright up", [&] { return d->BrightUp(); }, {kExpCompOn, {0x81, 0x01, 0x04, 0x0E, 0x02, 0xFF}}, {}},
        {"bright down",
         [&] { return d->BrightDown(); },
         {kExpCompOn, {0x81, 0x01, 0x04, 0x0E, 0x03, 0xFF}},
         {}},
        {"set position",
         [&] { return d->SetPos(1000, 2000, 300); },
         {ZoomTo(300), MoveTo(0x18, 0x17, 1000, 2000)},
         {}},
        {"power on", [&] { return d->PowerOn(); }, {kPowerOn, kExpCompOn}, {}},
        {"power off", [&] { return d->PowerOff(); }, {kPowerInq, {0x81, 0x01, 0x04, 0x00, 0x03, 0xFF}}, {}},
        {"power off when off", [&] { return d->PowerOff(); }, {kPowerInq}, {}},
        {"power toggle when off", [&] { return d->PowerToggle(); }, {kPowerInq, kPowerOn, kExpCompOn}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.post, c.frames.size()), c.frames);
        // Run cleared the recorded waits before posting, so these are the waits of this command
        // alone, in milliseconds.
        EXPECT_EQ(clock_.Waits(), c.waits);
    }
    // The capture began after the open, so this is the text of the whole table: of all these
    // commands only home writes a line.
    EXPECT_EQ(debug.Texts(), (std::vector<std::string>{"Sony Home Active"}));
    Place(1234, 567, 89);
    int pan = 0, tilt = 0;
    uint16_t zoom = 0;
    ASSERT_TRUE(d->GetPos(&pan, &tilt, &zoom));
    EXPECT_EQ(pan, 1234);
    EXPECT_EQ(tilt, 567);
    EXPECT_EQ(zoom, 89);
    // Starts at a value that is neither on nor off, so an output left unwritten would fail the
    // check below.
    uint8_t on = 9;
    ASSERT_TRUE(d->GetPowerStatus(&on));
    EXPECT_EQ(on, 1);
}

TEST_F(ViscaTest, StepMovesAndZoomSteps) {
    testing::DebugCapture debug;
    auto d = OpenOn(1, "visca-0001-0439");  // class 3
    // At zoom 0 this model moves 11 pan units per step: 19010 + 90 * 11 is 20000. Tilt falls from
    // 130 by 630 to -500. A negative tilt is past the end of its range, so it becomes 500 and the
    // pan turns by half a circle, from 20000 to 2000. In the third row 35890 + 110 gives 36000,
    // which is not turned into 0.
    struct Case {
        int pan, tilt, zoom, dx, dy;
        int toPan, toTilt;
    } cases[] = {
        {19010, 130, 0, 90, 50, 2000, 500},          // pan 20000 and tilt -500 fold
        {35000, 100, 0, 0, 0, 35000, 100},           // nothing to fold
        {35890, 100, 0, 10, 0, 36000, 100},          // exactly 36000 stays
        {100, 11000, 30000, 500, -500, 100, 11000},  // zoom above 28672: unchanged
    };
    for (const auto& c : cases) {
        // Each case needs its own starting point, because the simulator has carried out the move
        // of the case before.
        Place(c.pan, c.tilt, c.zoom);
        Frames f = Run([&] { return d->StepMove(c.dx, c.dy); }, 3);
        EXPECT_EQ(f,
                  (Frames{kZoomInq, kPanTiltInq, MoveTo(0x18, 0x17, unsigned(c.toPan), unsigned(c.toTilt))}))
            << c.pan << "," << c.tilt;
    }
    EXPECT_EQ(debug.Texts().front(), "Sony MoveStep Start");
    EXPECT_EQ(debug.Texts().back(), "Sony MoveStep End (ok)");

    // Zoom steps: 10% of 0x7AC0 from 1000; a result of 0 or one that reads negative sends nothing.
    struct Zoom {
        int zoom, percent;
        Frames frames;
    } zooms[] = {{1000, 10, {kZoomInq, ZoomTo(1000 + 0x7AC0 * 10 / 100)}},
                 {3140, -10, {kZoomInq}},
                 {30000, 10, {kZoomInq}},
                 {100, -1, {kZoomInq}}};
    for (const auto& z : zooms) {
        Place(0, 0, z.zoom);
        // One frame is awaited because the dropped steps send just the inquiry. A zoom frame after
        // it still shows up in Run's quiet period.
        EXPECT_EQ(Run([&] { return d->StepZoom(z.percent); }, 1), z.frames) << z.zoom << " " << z.percent;
    }
}

// On this class left and right exchange their direction codes, for the ramped and the percentage
// drives alike. Home does not use the go-home frame: it asks for the zoom, zooms out and moves to
// pan 0, tilt 9000.
TEST_F(ViscaTest, ClassFiveSwapsPanAndHomesAbsolutely) {
    auto d = OpenOn(1, "visca-0001-0701");
    EXPECT_EQ(Run([&] { return d->Left(); }, 1), (Frames{Drive(1, 1, 2, 3)}));
    EXPECT_EQ(Run([&] { return d->Right(); }, 1), (Frames{Drive(1, 1, 1, 3)}));
    EXPECT_EQ(Run([&] { return d->SpeedLeft(100); }, 1), (Frames{Drive(0x18, 0, 2, 3)}));
    Place(5000, 5000, 1000);
    EXPECT_EQ(Run([&] { return d->Home(); }, 3), (Frames{kZoomInq, ZoomTo(0), MoveTo(0x18, 0x17, 0, 9000)}));
    EXPECT_EQ(Camera().State().tilt, 9000);
}

TEST_F(ViscaTest, PositionMovesOnClassesFourAndFiveZoomOutFirst) {
    folder_.Set("Ptzlink", "FackD70_1", "1");
    auto d4 = OpenOn(1, "visca-0001-0439");  // class 4 by the override
    auto d5 = OpenOn(2, "visca-0001-0701");
    // The zoom at the start decides whether the camera zooms out first and how long the driver
    // then waits. The wait does not simply grow with the zoom: 15000 gives 2500 ms, 20000 gives
    // 1500 and 20001 gives 3500, which pins a limit exactly at 20000. At 11000 there is neither a
    // zoom-out nor a wait.
    struct Case {
        int zoom;
        std::vector<std::int64_t> waits;
    } cases[] = {{15000, {2500}}, {20000, {1500}}, {20001, {3500}}, {12000, {1500}}, {11000, {}}};
    for (auto* d : {static_cast<ViscaDriver*>(d4.get()), static_cast<ViscaDriver*>(d5.get())}) {
        // Both drivers run through the same table, and the number picks the camera that belongs to
        // the driver in hand.
        const int n = d == d4.get() ? 1 : 2;
        for (const auto& c : cases) {
            Place(0, 0, c.zoom, n);
            Frames expected{kZoomInq};
            // A recorded wait and the extra zoom to 0 belong together, so the wait list also tells
            // whether that frame is expected.
            if (!c.waits.empty()) expected.push_back(ZoomTo(0));
            expected.push_back(ZoomTo(700));
            expected.push_back(MoveTo(0x18, 0x17, 100, 50));
            EXPECT_EQ(Run([&] { return d->SetPos(100, 50, 700); }, expected.size(), n), expected) << c.zoom;
            EXPECT_EQ(clock_.Waits(), c.waits) << c.zoom;
        }
    }
}

// The driver keeps one waiting command while another runs, and a newer one takes its place. Both
// postings return true, so acceptance does not promise that a command is carried out.
TEST_F(ViscaTest, TheNewestCommandPostedWhileOneRunsFollowsIt) {
    auto d = OpenOn(1, "visca-0001-0439");
    Camera().SetFault(camsim::Fault::kLate, 40);  // every answer takes 40 ms: the step move takes a while
    Camera().ClearFrames();
    ASSERT_TRUE(d->StepMove(10, 10));
    // The first inquiry proves that the worker has taken up the step move. Without this wait the
    // zoom could replace the step move itself instead of waiting behind it.
    Camera().WaitForFrames(1, std::chrono::seconds(5));
    EXPECT_TRUE(d->ZoomIn());
    EXPECT_TRUE(d->Home());  // replaces the zoom, which is never carried out
    // Four frames are the three of the step move and the home. The 300 ms of silence leave time
    // for a zoom frame, which would make five.
    Frames f = testing::AwaitFrames(Camera(), 4, 300);
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0], kZoomInq);
    EXPECT_EQ(f[1], kPanTiltInq);
    EXPECT_EQ(f[2][3], 0x02);  // the absolute move
    EXPECT_EQ(f[3], Bytes(visca::kGoHome.begin(), visca::kGoHome.end()));
    Camera().SetFault(camsim::Fault::kNone);
    // With the delay gone, a new zoom is carried out as usual, so the replaced command has left
    // nothing behind in the queue.
    EXPECT_EQ(Run([&] { return d->ZoomIn(); }, 1), (Frames{{0x81, 0x01, 0x04, 0x07, 0x24, 0xFF}}));
}

// Follows one ramp from its first drive to its limit, then two at once. Each ramping driver has
// its own timer, but a tick of either one raises the speed of both.
TEST_F(ViscaTest, RampsAdvanceOnEveryTickOfAnyDriversTimer) {
    testing::DebugCapture debug;
    auto a = OpenOn(1, "visca-0001-0439");
    EXPECT_FALSE(ViscaDriver().Up()) << "not open: refused";
    ASSERT_EQ(Run([&] { return a->Left(); }, 1), (Frames{Drive(1, 1, 1, 3)}));
    EXPECT_EQ(timers_.Periods(), (std::vector<unsigned>{300}));
    // The drive starts at speed 1 and each tick adds 1, so tick 23 reaches 24, the limit of 0x18.
    // As in Run, the idle count is read before the tick so that a fast worker is not missed.
    for (int tick = 1; tick <= 23; ++tick) {
        Camera().ClearFrames();
        const std::int64_t idle = clock_.TimedOutWaits(1);
        ASSERT_TRUE(timers_.Tick());
        ASSERT_TRUE(clock_.AwaitTimedOutWaits(1, idle + 1, std::chrono::seconds(10)));
        Camera().WaitForFrames(1, std::chrono::seconds(5));
        ASSERT_EQ(testing::Quiet(Camera(), 20), (Frames{Drive(uint8_t(1 + tick), 1, 1, 3)})) << tick;
    }
    EXPECT_EQ(timers_.Running().size(), 1u);
    Camera().ClearFrames();
    ASSERT_TRUE(timers_.Tick());  // at 0x18: the timer stops, nothing is sent
    EXPECT_TRUE(timers_.Running().empty());
    EXPECT_TRUE(testing::Quiet(Camera(), 50).empty());
    EXPECT_EQ(debug.Texts().front(), "Camera Speen m_byPanSpeedMax = [24], m_byPanIncSpeed = [1]");

    // Two drivers ramping: a tick of either timer advances both.
    auto b = OpenOn(2, "visca-0020-0001");
    // The pan speed is still 0x18 from the first ramp, while tilt starts at 1. The second driver
    // has not ramped yet and starts with 1 on both axes.
    ASSERT_EQ(Run([&] { return a->Up(); }, 1), (Frames{Drive(0x18, 1, 3, 1)}));
    ASSERT_EQ(Run([&] { return b->Down(); }, 1, 2), (Frames{Drive(1, 1, 3, 2)}));
    auto ids = timers_.Running();
    ASSERT_EQ(ids.size(), 2u);
    for (unsigned id : ids) {
        Camera(1).ClearFrames();
        Camera(2).ClearFrames();
        const std::int64_t idle = clock_.TimedOutWaits(1);
        ASSERT_TRUE(timers_.Tick(id));
        // The tick gives both workers a drive to send, so two idle waits must be added. Waiting
        // for one could let the next tick come while the other worker is still busy.
        ASSERT_TRUE(clock_.AwaitTimedOutWaits(1, idle + 2, std::chrono::seconds(10)));  // both workers
        Camera(1).WaitForFrames(1, std::chrono::seconds(5));
        Camera(2).WaitForFrames(1, std::chrono::seconds(5));
        testing::Quiet(Camera(1), 20);
        testing::Quiet(Camera(2), 20);
    }
    // Tilt began at 1 and each of the two timers ticked once, so both cameras must stand at 3. If
    // a tick reached only its own driver they would stand at 2.
    EXPECT_EQ(Camera(1).State().tiltSpeed, 3);
    EXPECT_EQ(Camera(2).State().tiltSpeed, 3);
    // A stop ends its driver's ramp at once; a tick then repeats no drive in its place.
    Run([&] { return a->Stop(); }, 2);
    // The timer that is left belongs to the second driver, whose ramp has not been stopped.
    EXPECT_EQ(timers_.Running().size(), 1u);
    Camera(1).ClearFrames();
    const std::int64_t idle = clock_.TimedOutWaits(1);
    ASSERT_TRUE(timers_.Tick());  // the other ramp's tick reaches both drivers
    ASSERT_TRUE(clock_.AwaitTimedOutWaits(1, idle + 1, std::chrono::seconds(10)));
    EXPECT_TRUE(testing::Quiet(Camera(1), 50).empty());
    Run([&] { return b->Stop(); }, 2, 2);
    EXPECT_TRUE(timers_.Running().empty());
}

// Here Open returns Ready itself, so the start-up is complete when it returns and there is no
// later state to wait for. The order differs from ViscaDriver's: the interface clear comes first,
// power on follows the version, and the address is set both before and after the version inquiry.
TEST_F(ViscaTest, VariantStartsUpInItsOwnOrderAndIgnoresStepMoves) {
    cameras_[1] = testing::StartCamera(folder_, 1, "visca-0005-0501");
    ViscaVariantDriver d;
    EXPECT_EQ(d.GetAbility(), 0);
    ASSERT_EQ(d.Open(1), DriverState::Ready);
    EXPECT_EQ(d.GetAbility(), 15);
    EXPECT_EQ(testing::AwaitFrames(Camera(), 8), (Frames{kIfClear, kAddressSet, kVersion, kAddressSet,
                                                         kPowerOn, kAutoFocus, kBacklightOff, kZoomInq}));
    struct Case {
        const char* name;
        std::function<bool()> post;
        Frames frames;
    } cases[] = {
        {"step move accepted, nothing sent", [&] { return d.StepMove(50, 50); }, {}},
        {"speed move accepted, nothing sent", [&] { return d.SpeedLeft(50); }, {}},
        {"zoom step accepted, nothing sent", [&] { return d.StepZoom(10); }, {}},
        {"bright up is iris up", [&] { return d.BrightUp(); }, {{0x81, 0x01, 0x04, 0x0B, 0x02, 0xFF}}},
        {"bright down is iris down", [&] { return d.BrightDown(); }, {{0x81, 0x01, 0x04, 0x0B, 0x03, 0xFF}}},
        {"stop once", [&] { return d.Stop(); }, {kStop}},
        {"zoom stop once", [&] { return d.ZoomStop(); }, {kZoomStop}},
        {"home", [&] { return d.Home(); }, {{0x81, 0x01, 0x06, 0x04, 0xFF}}},
        {"left", [&] { return d.Left(); }, {Drive(1, 1, 1, 3)}},
        {"up", [&] { return d.Up(); }, {Drive(1, 1, 3, 1)}},
        {"power on, no follow-up", [&] { return d.PowerOn(); }, {kPowerOn}},
        {"set position without zoom waits",
         [&] { return d.SetPos(10, 20, 30); },
         {ZoomTo(30), MoveTo(0x18, 0x18, 10, 20)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Commands that send nothing still pass through the worker: Run returns without a failure
        // only once the worker has ended the command, and then finds the line silent.
        EXPECT_EQ(Run(c.post, c.frames.size()), c.frames);
    }
}

// The mirror image of the ViscaDriver test: the 0439 model, which that driver opens, is
// unsupported here. After each refusal the ability must still be 0.
TEST_F(ViscaTest, VariantRefusesOtherCamerasAndSilence) {
    struct Case {
        const char* model;
        camsim::Fault fault;
        int open;
    } cases[] = {{"visca-0001-0439", camsim::Fault::kNone, DriverState::Unsupported},
                 {"visca-0005-0501", camsim::Fault::kSilent, DriverState::NoAnswer},
                 {"visca-0005-0501", camsim::Fault::kWrongModel, DriverState::Unsupported}};
    for (const auto& c : cases) {
        cameras_[1] = testing::StartCamera(folder_, 1, c.model);
        Camera().SetFault(c.fault);
        ViscaVariantDriver d;
        EXPECT_EQ(d.Open(1), c.open) << c.model;
        EXPECT_EQ(d.GetAbility(), 0);
    }
}

// Takes the camera away after a good open and checks the calls that could block: a position
// inquiry, another command and the driver's destruction while work may be pending.
TEST_F(ViscaTest, AVanishingCameraNeverHangsTheDriver) {
    auto d = OpenOn(1, "visca-0001-0439");
    Camera().SetFault(camsim::Fault::kVanish);
    EXPECT_TRUE(d->SetPos(1, 2, 3));
    Camera().WaitForFrames(1, std::chrono::seconds(5));
    int pan, tilt;
    uint16_t zoom;
    // Taken after the wait for the first frame, so that the limit of 2 real seconds covers the
    // driver's calls alone.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(d->GetPos(&pan, &tilt, &zoom));
    // Posting still succeeds, since it only hands the command over and does not wait for an answer
    // from the camera.
    EXPECT_TRUE(d->Home());
    d.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
}  // namespace ptz
