// CanonVccDriver against simulated Canon cameras on pseudo-terminals: start-up per model, every
// command's wire frames, the speed ramp, and faults.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ptzlink/drivers/CanonVccDriver.h"
#include "ptzlink/drivers/CanonVccProtocol.h"
#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/drivers/tests/DriverRig.h"
#include "ptzlink/testing/DebugCapture.h"
#include "ptzlink/testing/FakeClock.h"
#include "ptzlink/tools/camsim/CanonCamera.h"

namespace ptz {
namespace {

using namespace canon;
using testing::Bytes;
using Frames = std::vector<Bytes>;

// Lets the tables spell out just the command byte and its parameters. In the whole frame the
// command byte stands at index 4, which the test of concurrent positions relies on.
Bytes Lit(std::initializer_list<uint8_t> command) {
    return Request(command);
}

// The member order matters: members are destroyed in reverse, so the driver and its worker go
// first, while the simulated camera, the clock and the environment they use still exist.
class CanonTest : public ::testing::Test {
  protected:
    // The state is applied only on request; otherwise the camera keeps the one it was started
    // with. A failed ASSERT leaves this helper but not the test that called it.
    void Use(const std::string& model, camsim::CameraState state = {}, bool setState = false) {
        camera_ = testing::StartCamera(folder_, 1, model);
        ASSERT_TRUE(camera_);
        if (setState) camera_->SetState(state);
    }
    // Opens the driver and waits for the end of its start-up.
    void OpenReady() {
        // Open may return while the initialisation is still running, so the state is polled until
        // Ready. The start-up frames are then dropped, so that a test compares only the frames of
        // its own commands.
        ASSERT_TRUE(DriverState::IsPresent(driver_->Open(1)));
        ASSERT_TRUE(testing::Eventually([&] { return driver_->GetState() == DriverState::Ready; }));
        testing::Quiet(*camera_);
        camera_->ClearFrames();
    }
    camsim::CameraState State() { return camera_->State(); }
    camsim::CameraState OnCamera(int pan, int tilt, int zoom, int brightness = 0x80) {
        camsim::CameraState s;
        s.pan = pan;
        s.tilt = tilt;
        s.zoom = zoom;
        s.brightness = brightness;
        return s;
    }

    camsim::WorkFolder folder_;
    // Waits of the driver end at once but are still recorded, so the tests can compare their
    // lengths through Waits() without spending the time.
    testing::FakeClock clock_{testing::FakeClock::kWaitsPassAtOnce};
    testing::ManualTimers timers_;
    testing::Environment env_{clock_, timers_};
    std::unique_ptr<camsim::SimulatedCamera> camera_;
    std::unique_ptr<CanonVccDriver> driver_ = std::make_unique<CanonVccDriver>();
};

TEST_F(CanonTest, StartUpIdentifiesEachModelAndSendsTheInitialisation) {
    struct Case {
        const char* model;
        uint16_t zoomMax;
    } cases[] = {{"vc-c4", 2142}, {"vc-c50i", 1958}, {"vc-c50ir", 1958}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // The old camera must go before Use starts the next one on the same slot: the assignment
        // there would destroy it only after the new one had been started.
        camera_.reset();
        driver_ = std::make_unique<CanonVccDriver>();
        Use(c.model);
        EXPECT_EQ(driver_->GetAbility(), 0);
        ASSERT_TRUE(DriverState::IsPresent(driver_->Open(1)));
        ASSERT_TRUE(testing::Eventually([&] { return driver_->GetState() == DriverState::Ready; }));
        EXPECT_EQ(driver_->GetAbility(), 15);
        // The comparison covers order and number as well as content: the start-up takes control
        // first (0x90, 0x30) and gives it back last (0x90, 0x31).
        const Frames expected = {
            Lit({0x90, 0x30}),      Lit({0x86}),       Lit({0x94, 0x30}),          Lit({0x87}),
            Lit({0xA5, 0x32}),      Lit({0x59, 0x31}), Lit({0x59, 0x30}),          Lit({0x59, 0x33}),
            Lit({0x59, 0x32}),      Lit({0xB4, 0x33}), Lit({0x50, '0', '0', '8'}), Lit({0x51, '0', '1', '4'}),
            Lit({0xB4, 0x31, '7'}), Lit({0xB4, 0x30}), Lit({0x90, 0x31}),
        };
        EXPECT_EQ(testing::AwaitFrames(*camera_, expected.size()), expected);
        EXPECT_EQ(driver_->Open(1), DriverState::AlreadyOpen);
        // A camera that is already on needs no warm-up, so the start-up records no wait at all.
        EXPECT_TRUE(clock_.Waits().empty());
    }
}

TEST_F(CanonTest, ASwitchedOffCameraIsSwitchedOnAndGivenSevenSeconds) {
    camsim::CameraState off;
    off.power = false;
    Use("vc-c4", off, true);
    OpenReady();
    EXPECT_TRUE(State().power);
    // Exactly one wait is expected, of 7000 ms; an extra pause elsewhere in the start-up would
    // fail this too.
    EXPECT_EQ(clock_.Waits(), (std::vector<std::int64_t>{7000}));
}

// Two rows give the camera a model text that is close to a known one but must not match; the row
// with the empty text keeps the camera's own text and relies on the fault instead. After the
// failure the driver must refuse commands and queries and keep its ability at 0.
TEST_F(CanonTest, UnknownModelsNeverBecomeReady) {
    struct Case {
        const char* text;
        camsim::Fault fault;
    } cases[] = {{"C50iX V1.0", camsim::Fault::kNone},
                 {"C50i", camsim::Fault::kNone},
                 {"", camsim::Fault::kWrongModel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        camera_.reset();
        driver_ = std::make_unique<CanonVccDriver>();
        Use("vc-c50i");
        auto* canon = static_cast<camsim::CanonCamera*>(camera_.get());
        if (*c.text) canon->SetModelText(c.text);
        camera_->SetFault(c.fault);
        // Open returns 1 once ControlBegin is acknowledged (-5 if the model check was quicker).
        const int opened = driver_->Open(1);
        EXPECT_TRUE(opened == DriverState::Answered || opened == DriverState::NoAnswer) << opened;
        // Whatever Open returned, the state must settle at NoAnswer, since the model check can
        // fail after Open has already reported the first answer.
        ASSERT_TRUE(testing::Eventually([&] { return driver_->GetState() == DriverState::NoAnswer; }));
        EXPECT_FALSE(driver_->Up());
        uint8_t on = 9;
        EXPECT_FALSE(driver_->GetPowerStatus(&on));
        EXPECT_EQ(driver_->GetAbility(), 0);
    }
}

// The rows run in order on one camera and one driver, so each starts from what the one before left
// behind. The brightness of 239 serves both brightness rows, because the step up changes nothing,
// and the last row needs the camera that the row before it switched off.
TEST_F(CanonTest, CommandsSendTheirFrames) {
    Use("vc-c4", OnCamera(0x8000, 0x8000, 2000, 239), true);
    OpenReady();
    // Created after the start-up, so that the check at the end sees only the texts of the commands
    // below.
    testing::DebugCapture debug;
    const Bytes begin = Lit({0x90, 0x30}), end = Lit({0x90, 0x31});
    const Bytes noticeOn = Lit({0x94, 0x31}), noticeOff = Lit({0x94, 0x30});
    const Bytes zoomQuery = Lit({0xB4, 0x30}), status = Lit({0x86});
    struct Case {
        const char* name;
        std::function<bool()> post;
        Frames frames;
        std::vector<std::int64_t> waits;
    } cases[] = {
        {"power on while on", [&] { return driver_->PowerOn(); }, {status}, {}},
        {"stop", [&] { return driver_->Stop(); }, {Lit({0x60, 0x30, 0x30}), end}, {}},
        {"home", [&] { return driver_->Home(); }, {begin, noticeOn, Lit({0x57}), noticeOff, end}, {}},
        {"zoom in", [&] { return driver_->ZoomIn(); }, {begin, Lit({0xA2, 0x32})}, {300}},
        {"zoom out", [&] { return driver_->ZoomOut(); }, {begin, Lit({0xA2, 0x31})}, {300}},
        {"zoom stop", [&] { return driver_->ZoomStop(); }, {Lit({0xA2, 0x30}), zoomQuery, end}, {}},
        {"brightness 239 up", [&] { return driver_->BrightUp(); }, {begin, Lit({0xA5, 0x3C}), end}, {}},
        {"brightness 239 down",
         [&] { return driver_->BrightDown(); },
         {begin, Lit({0xA5, 0x3C}), Lit({0xA5, 0x3B, 'D', 'F'}), end},
         {300}},
        {"zoom step +10% from 2000 stops at the maximum",
         [&] {
             // The earlier zoom rows may have moved the lens, so the start is set again right
             // before the post. The expected digits 085E are 2142, the largest zoom of this model,
             // instead of a value beyond it.
             camera_->SetState(OnCamera(0x8000, 0x8000, 2000));
             return driver_->StepZoom(10);
         },
         {begin, zoomQuery, Lit({0xB3, '0', '8', '5', 'E'}), end},
         {}},
        {"absolute position limits the pan",
         [&] { return driver_->SetPos(40000, 100, 0); },
         {begin, Lit({0x50, '3', '2', '0'}), Lit({0x51, '2', '6', 'C'}), noticeOn,
          Lit({0x62, '8', '3', '7', '9', '0', '0', '6', '4'}), Lit({0xB3, '0', '0', '0', '0'}), noticeOff,
          Lit({0x50, '0', '0', '8'}), Lit({0x51, '0', '1', '4'}), end},
         {}},
        {"zoom step -50% from 100 sends nothing",
         [&] {
             // The lower end behaves differently from the upper one: the step is not cut to 0 and
             // sent, it is dropped, so that only the zoom query goes out between control begin and
             // control end.
             camera_->SetState(OnCamera(0x8000, 0x8000, 100));
             return driver_->StepZoom(-50);
         },
         {begin, zoomQuery, end},
         {}},
        {"power off",
         [&] { return driver_->PowerOff(); },
         {status, begin, noticeOn, Lit({0xA0, 0x30}), end},
         {}},
        {"power on",
         [&] { return driver_->PowerOn(); },
         {status, begin, Lit({0xA0, 0x31}), noticeOff, end},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Waits and frames are cleared before the post, because the worker may start on the
        // command before the post has returned.
        clock_.ClearWaits();
        camera_->ClearFrames();
        EXPECT_TRUE(c.post());
        // Waiting for the expected number first keeps a slow worker from looking finished; the
        // Quiet after it then also catches frames beyond that number.
        camera_->WaitForFrames(c.frames.size(), std::chrono::seconds(10));
        EXPECT_EQ(testing::Quiet(*camera_), c.frames);
        EXPECT_EQ(clock_.Waits(), c.waits);
    }
    // Of the whole table only the home command writes debug texts, so a text from any other row
    // would fail here.
    EXPECT_EQ(debug.Texts(), (std::vector<std::string>{"Canon Home Start", "Canon Home End"}));
}

TEST_F(CanonTest, BrightnessBoundsAndPositionQueries) {
    // A step is 16 and is dropped when it would pass a bound. Upwards 238 becomes 254, but 239
    // would become 255 and stays; downwards 33 becomes 17, but 32 would become 16 and stays.
    struct Case {
        int brightness;
        bool up;
        int after;
    } cases[] = {{239, true, 239}, {238, true, 254}, {33, false, 17}, {32, false, 32}};
    Use("vc-c50i");
    OpenReady();
    for (const auto& c : cases) {
        // Setting the whole state for each row keeps the rows independent. Position and zoom are
        // the same in all of them, and the queries after the loop expect these values back.
        camera_->SetState(OnCamera(0x8100, 0x7F00, 500, c.brightness));
        camera_->ClearFrames();
        EXPECT_TRUE(c.up ? driver_->BrightUp() : driver_->BrightDown());
        // Control begin, the query, the new value when it changes, control end.
        testing::AwaitFrames(*camera_, c.after != c.brightness ? 4 : 3);
        EXPECT_EQ(State().brightness, c.after) << c.brightness;
    }
    int pan = 0, tilt = 0;
    uint16_t zoom = 0;
    ASSERT_TRUE(driver_->GetPos(&pan, &tilt, &zoom));
    EXPECT_EQ(pan, 0x8100);
    EXPECT_EQ(tilt, 0x7F00);
    EXPECT_EQ(zoom, 500);
    // Starts at a value other than the expected 1, so the check below shows that the query really
    // wrote its result.
    uint8_t on = 9;
    ASSERT_TRUE(driver_->GetPowerStatus(&on));
    EXPECT_EQ(on, 1);
}

TEST_F(CanonTest, RelativeMovesFollowTheZoomTables) {
    // The expected positions use integer division, which cuts towards zero. At zoom 300 the first
    // row's tilt is 95 + 13 * (-86) / 214 = 95 - 5 = 90 above the start. In the second row the
    // factor is 73 + 10 * (-104) / 196 = 73 - 5 = 68, and -10 * 68 / 100 gives -6. In the third
    // row the move is accepted and logged, but the camera stays where it was.
    struct Case {
        const char* model;
        int dx, dy;
        int pan, tilt;
    } cases[] = {
        {"vc-c4", 100, 100, 0x8000 + 82, 0x8000 + 95 + 13 * (214 - 300) / 214},
        {"vc-c50i", -10, 0, 0x8000 + (-10 * (73 + 10 * (196 - 300) / 196)) / 100, 0x8000},
        {"vc-c50ir", 100, 100, 0x8000, 0x8000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        camera_.reset();
        driver_ = std::make_unique<CanonVccDriver>();
        Use(c.model, OnCamera(0x8000, 0x8000, 300), true);
        OpenReady();
        testing::DebugCapture debug;
        EXPECT_TRUE(driver_->StepMove(c.dx, c.dy));
        camera_->WaitForFrames(12, std::chrono::seconds(10));
        testing::Quiet(*camera_);
        EXPECT_EQ(State().pan, c.pan);
        EXPECT_EQ(State().tilt, c.tilt);
        EXPECT_EQ(debug.Texts(), (std::vector<std::string>{"Canon MoveStep Start", "Canon MoveStep End"}));
    }
}

// The ramp in clock time: the speed steps wait 100 ms each and end at the next posting.
class CanonRampTest : public ::testing::Test {
  protected:
    void SetUp() override {
        camera_ = testing::StartCamera(folder_, 1, "vc-c4");
        ASSERT_TRUE(camera_);
        camsim::CameraState s;
        s.pan = s.tilt = 0x8000;
        s.zoom = 1606;  // tilt ramp limit 20 + 2/3 * 600 * (2142 - 1606) / 2142 = 120
        camera_->SetState(s);
        ASSERT_TRUE(DriverState::IsPresent(driver_.Open(1)));
        ASSERT_TRUE(testing::Eventually([&] { return driver_.GetState() == DriverState::Ready; }));
        testing::Quiet(*camera_);
        camera_->ClearFrames();
    }
    // Waits until the worker blocks in its next ramp wait.
    void AwaitWait(std::int64_t entries) { ASSERT_TRUE(clock_.AwaitWaitEntries(entries)); }

    camsim::WorkFolder folder_;
    // Unlike the clock of CanonTest, this one stands still until a test advances it, so a ramp
    // step comes only when the test lets its time pass.
    ptz::testing::FakeClock clock_;
    testing::ManualTimers timers_;
    testing::Environment env_{clock_, timers_};
    std::unique_ptr<camsim::SimulatedCamera> camera_;
    CanonVccDriver driver_;
};

TEST_F(CanonRampTest, TiltRampSendsSixtyHundredHundredFortyAHundredMillisecondsApart) {
    // The count also holds the waits entered before this point, so the test counts its own from
    // here.
    const std::int64_t base = clock_.WaitEntries();
    ASSERT_TRUE(driver_.Up());
    AwaitWait(base + 1);
    EXPECT_EQ(testing::AwaitFrames(*camera_, 3, 60),
              (Frames{Lit({0x90, 0x30}), Lit({0x51, '0', '1', '4'}), Lit({0x60, 0x30, 0x31})}));
    // The speeds are hexadecimal digits: 03C is 60, 064 is 100 and 08C is 140.
    const char* speeds[] = {"03C", "064", "08C"};
    for (int i = 0; i < 3; ++i) {
        camera_->ClearFrames();
        // Stopping 1 ms short and then adding that last millisecond pins the step to exactly 100
        // ms: one that came early would show up in the check between.
        clock_.Advance(99);
        EXPECT_TRUE(testing::Quiet(*camera_, 30).empty()) << "no step before 100 ms";
        clock_.Advance(1);
        camera_->WaitForFrames(1, std::chrono::seconds(5));
        EXPECT_EQ(testing::Quiet(*camera_, 30),
                  (Frames{Lit({0x51, static_cast<uint8_t>(speeds[i][0]), static_cast<uint8_t>(speeds[i][1]),
                               static_cast<uint8_t>(speeds[i][2])})}));
        // The worker must be inside its next wait before the clock moves again, or that wait would
        // start from the later time and its step would come late. After the third speed the ramp
        // has ended, so there is no further wait to look for.
        if (i < 2) AwaitWait(base + 2 + i);
    }
    // 140 is above the limit: the ramp has ended and the camera still moves.
    EXPECT_EQ(camera_->State().tiltDirection, 1);
    EXPECT_EQ(camera_->State().tiltSpeed, 140);
}

TEST_F(CanonRampTest, APostEndsTheRampAndIsCarriedOutARepeatOfTheMoveIsDropped) {
    const std::int64_t base = clock_.WaitEntries();
    ASSERT_TRUE(driver_.Up());
    AwaitWait(base + 1);
    camera_->ClearFrames();

    // A held key: the repeat sends nothing and the ramp keeps its pace (its step is still due 100 ms
    // after the move began, not after the repeat).
    clock_.Advance(40);
    ASSERT_TRUE(driver_.Up());
    // The repeat wakes the worker, which goes back to waiting for the rest of the interval. 40 ms
    // have passed, so the 60 ms added below complete the 100 ms.
    AwaitWait(base + 2);
    EXPECT_TRUE(testing::Quiet(*camera_, 80).empty());
    clock_.Advance(60);
    camera_->WaitForFrames(1, std::chrono::seconds(5));
    EXPECT_EQ(testing::Quiet(*camera_, 30), (Frames{Lit({0x51, '0', '3', 'C'})}));
    AwaitWait(base + 3);

    // Any other post ends the ramp and is carried out after it: here a pan, with its own ramp.
    camera_->ClearFrames();
    ASSERT_TRUE(driver_.Left());
    AwaitWait(base + 4);
    camera_->WaitForFrames(3, std::chrono::seconds(5));
    testing::Quiet(*camera_, 30);
    EXPECT_EQ(camera_->State().panDirection, -1);
    // Starting the pan has also ended the tilt move: the direction is 0 although no stop was
    // posted.
    EXPECT_EQ(camera_->State().tiltDirection, 0);

    // A stop that ends a ramp likewise.
    camera_->ClearFrames();
    ASSERT_TRUE(driver_.Stop());
    camera_->WaitForFrames(2, std::chrono::seconds(5));
    EXPECT_EQ(testing::Quiet(*camera_), (Frames{Lit({0x60, 0x30, 0x30}), Lit({0x90, 0x31})}));
    EXPECT_EQ(camera_->State().panDirection, 0);
    EXPECT_EQ(camera_->State().tiltDirection, 0);

    // A zoom posted during a ramp is not lost either; the pan goes on until the stop. (The VC-C4
    // pauses after a zoom starts: the clock is moved on until the camera shows each result.)
    const auto advanceUntil = [&](auto done) {
        // Moves the clock by at most 2000 * 10 ms, 20 seconds of clock time. The short real sleep
        // gives the worker and the simulated camera time to react to each step; the final call of
        // done() decides the result.
        for (int i = 0; i < 2000 && !done(); ++i) {
            clock_.Advance(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    ASSERT_TRUE(driver_.Right());
    AwaitWait(clock_.WaitEntries() + 1);
    ASSERT_TRUE(driver_.ZoomIn());
    ASSERT_TRUE(advanceUntil([&] { return camera_->State().zoomDirection == 1; }));
    EXPECT_EQ(camera_->State().panDirection, 1);
    ASSERT_TRUE(driver_.ZoomStop());
    ASSERT_TRUE(advanceUntil([&] { return camera_->State().zoomDirection == 0; }));
    ASSERT_TRUE(driver_.Stop());
    ASSERT_TRUE(advanceUntil([&] { return camera_->State().panDirection == 0; }));
}

TEST(CanonFaults, SilentNoisyOrVanishingCamerasFailWithoutHanging) {
    struct Case {
        camsim::Fault fault;
        int open;
    } cases[] = {{camsim::Fault::kSilent, DriverState::NoAnswer},
                 {camsim::Fault::kGarbage, DriverState::NoAnswer},
                 {camsim::Fault::kPartial, DriverState::NoAnswer},
                 {camsim::Fault::kLate, DriverState::NoAnswer},
                 {camsim::Fault::kVanish, DriverState::NoAnswer}};
    camsim::WorkFolder folder;
    testing::FakeClock clock{testing::FakeClock::kWaitsPassAtOnce};
    testing::ManualTimers timers;
    testing::Environment env(clock, timers);
    for (const auto& c : cases) {
        // Declared before the driver in each round, so the driver is destroyed first and its
        // worker never outlives the camera it talks to.
        auto camera = testing::StartCamera(folder, 1, "vc-c4");
        ASSERT_TRUE(camera);
        camera->SetFault(c.fault, 200);  // past the 100 ms reply wait
        // Measured in real time, because the fake clock would hide a driver that really blocks.
        // The limit covers Open alone; the driver is destroyed after the check.
        auto start = std::chrono::steady_clock::now();
        CanonVccDriver driver;
        EXPECT_EQ(driver.Open(1), c.open) << static_cast<int>(c.fault);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    // Nothing attached at all.
    CanonVccDriver missing;
    // No camera was started on slot 7, so the port itself cannot be opened. That gives PortFailed,
    // which a caller can tell from NoAnswer, where the port opened but the camera did not reply.
    EXPECT_EQ(missing.Open(7), DriverState::PortFailed);
}

TEST(CanonFaults, ACameraThatVanishesMidCommandLeavesTheWorkerResponsive) {
    camsim::WorkFolder folder;
    testing::FakeClock clock{testing::FakeClock::kWaitsPassAtOnce};
    testing::ManualTimers timers;
    testing::Environment env(clock, timers);
    auto camera = testing::StartCamera(folder, 1, "vc-c4");
    auto driver = std::make_unique<CanonVccDriver>();
    ASSERT_TRUE(DriverState::IsPresent(driver->Open(1)));
    ASSERT_TRUE(testing::Eventually([&] { return driver->GetState() == DriverState::Ready; }));
    camera->SetFault(camsim::Fault::kVanish);
    // True means only that the command was accepted. The driver was ready when the camera
    // vanished, so posts are still taken, while the direct query below has to get an answer and
    // fails.
    EXPECT_TRUE(driver->Home());
    EXPECT_TRUE(driver->Up());
    int pan, tilt;
    uint16_t zoom;
    EXPECT_FALSE(driver->GetPos(&pan, &tilt, &zoom));
    auto start = std::chrono::steady_clock::now();
    // Destroying the driver has to wait for a worker that may be in the middle of a command to the
    // vanished camera. The 6-second limit shows that this wait ends.
    driver.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
}

TEST(CanonFaults, DestructionDoesNotSitOutThePowerOnWait) {
    camsim::WorkFolder folder;
    auto camera = testing::StartCamera(folder, 1, "vc-c4");
    camsim::CameraState off;
    off.power = false;
    camera->SetState(off);
    auto driver = std::make_unique<CanonVccDriver>();  // the real clock: a 7-second wait
    ASSERT_TRUE(DriverState::IsPresent(driver->Open(1)));
    // Lets the start-up get some frames in before the driver is destroyed, so that destruction
    // meets a worker that is busy with the switched-off camera. Sitting out the 7 seconds would
    // break the 2-second limit below.
    camera->WaitForFrames(3, std::chrono::seconds(5));
    auto start = std::chrono::steady_clock::now();
    driver.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
}  // namespace ptz

namespace ptz {
namespace {

// Two threads that set different positions at once: each position frame the camera receives
// carries the pan and tilt of one call, and the zoom frame after it the zoom of the same call.
TEST_F(CanonTest, ConcurrentPositionsNeverMixTheirValues) {
    Use("vc-c4", OnCamera(0x8000, 0x8000, 0), true);
    OpenReady();
    struct Position {
        int pan, tilt;
        uint16_t zoom;
    };
    // The zooms differ from each other and from the starting 0. Each position sent alone therefore
    // changes the zoom and produces a zoom frame, which would be left out if the zoom were already
    // there.
    const Position positions[2] = {{1000, 200, 100}, {-3000, -400, 300}};
    // The frames of each position alone.
    std::vector<Bytes> alone[2];
    for (int i = 0; i < 2; ++i) {
        camera_->ClearFrames();
        ASSERT_TRUE(driver_->SetPos(positions[i].pan, positions[i].tilt, positions[i].zoom));
        camera_->WaitForFrames(10, std::chrono::seconds(10));
        // The size check comes first, so that f[4] is never read from a frame that is too short.
        for (const Bytes& f : testing::Quiet(*camera_))
            if (f.size() > 5 && (f[4] == 0x62 || f[4] == 0xB3)) alone[i].push_back(f);
        ASSERT_EQ(alone[i].size(), 2u) << "one pan/tilt frame and one zoom frame";
    }
    // If both positions gave the same frames, a mixture of the two calls could not be noticed.
    ASSERT_NE(alone[0], alone[1]);

    camera_->ClearFrames();
    // Holds both threads back until both exist, so that their posts overlap instead of running one
    // after the other.
    std::atomic<bool> go{false};
    auto poster = [&](const Position& p) {
        while (!go) std::this_thread::yield();
        for (int n = 0; n < 30; ++n) driver_->SetPos(p.pan, p.tilt, p.zoom);
    };
    std::thread a(poster, positions[0]), b(poster, positions[1]);
    go = true;
    a.join();
    b.join();
    std::vector<Bytes> moves;
    for (const Bytes& f : testing::Quiet(*camera_, 400))
        if (f.size() > 5 && (f[4] == 0x62 || f[4] == 0xB3)) moves.push_back(f);
    // The 60 calls need not give 60 moves, since a newer position may replace one that is still
    // waiting; the test asks only for at least one and checks those that arrive.
    ASSERT_GE(moves.size(), 1u);
    // Each pan/tilt frame is one of the two calls'; a zoom frame after it belongs to the same call
    // (the zoom frame is left out when the zoom is already there).
    int call = -1;
    for (size_t k = 0; k < moves.size(); ++k) {
        const Bytes& f = moves[k];
        if (f[4] == 0x62) {
            // Remembers which call the latest pan/tilt frame came from, so the zoom frame after it
            // can be compared with the same call. While this is -1, at the start or after an
            // unknown frame, zoom frames are not judged.
            call = f == alone[0][0] ? 0 : f == alone[1][0] ? 1 : -1;
            EXPECT_NE(call, -1) << "pan/tilt frame " << k << " mixes two calls";
        } else if (call >= 0) {
            EXPECT_EQ(f, alone[call][1]) << "zoom frame " << k << " belongs to the other call";
        }
    }
}

}  // namespace
}  // namespace ptz
