// The asterisk-framed camera driver against the simulated camera on a pseudo-terminal: the start-up
// answer it needs, the frame of every command, the lens stop after brightness, the commands posted
// while one runs, and the operations it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/drivers/StarFrame.h"
#include "ptzlink/drivers/StarFrameDriver.h"
#include "ptzlink/drivers/tests/SimulatorWire.h"
#include "ptzlink/testing/FakeClock.h"
#include "ptzlink/testing/Seams.h"
#include "ptzlink/tools/camsim/StarFrameCamera.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace ptz {
namespace {

using testing::Row;
using testing::WaitForWire;
using testing::Wire;
using namespace starframe;

// Each test opens a StarFrameDriver on camera number 5, which the work folder maps to the
// simulated camera's port, and compares the frames the camera received with those built by the
// starframe functions. A command's return value tells only whether it was accepted, so its effect
// is judged on the wire: clear the received frames, call the command, wait for the expected count
// and then for silence. The start-up sends a frame of its own, which has to be cleared before the
// first comparison. One test swaps real time for a fake clock to hold the worker at chosen points.
constexpr int kCamera = 5;

// Sleeps in real time, not on the driver's clock, so it also ends while a FakeClock stands still.
// It gives up after 400 looks of 5 ms, about 2 seconds; the first ability other than 0 ends the
// loop and must then be the full value.
bool WaitUntilReady(StarFrameDriver& driver) {
    for (int i = 0; i < 400 && driver.GetAbility() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return driver.GetAbility() == StarFrameDriver::kAbility;
}

class StarFrameDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(camera_.Start());
        folder_.MapPort(kCamera, camera_.Path());
    }
    void OpenReady() {
        const int state = driver_.Open(kCamera);
        // Open can return just before or just after the start-up ends, so both states pass; the
        // loop below allows about a second (200 times 5 ms) for the abilities to appear.
        ASSERT_TRUE(state == DriverState::Answered || state == DriverState::Ready) << state;
        for (int i = 0; i < 200 && driver_.GetAbility() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(driver_.GetAbility(), StarFrameDriver::kAbility);
        ASSERT_EQ(driver_.GetState(), DriverState::Ready);
        // Drops the start-up's stop frame, which would otherwise be the first row of the next
        // comparison.
        camera_.ClearFrames();
    }

    // Members are destroyed in reverse order, so the driver goes first, while its camera and the
    // folder with the port mapping still exist.
    camsim::WorkFolder folder_;
    camsim::StarFrameCamera camera_{"star-2b"};
    StarFrameDriver driver_;
};

TEST_F(StarFrameDriverTest, StartUpNeedsAnAnswerBeginningWithTheMarker) {
    const struct {
        camsim::Fault fault;
        bool opens;
        const char* name;
    } cases[] = {{camsim::Fault::kNone, true, "whole answer"},
                 {camsim::Fault::kPartial, true, "five bytes \"*2B6\\0\""},
                 {camsim::Fault::kGarbage, false, "noise"},
                 {camsim::Fault::kSilent, false, "silent"}};
    for (const auto& c : cases) {
        // The fault has to be in place before Open, because the start-up question is asked there.
        camera_.SetFault(c.fault);
        camera_.ClearFrames();
        StarFrameDriver driver;
        const int state = driver.Open(kCamera);
        EXPECT_EQ(DriverState::IsPresent(state), c.opens) << c.name << ": " << state;
        if (!c.opens) {
            EXPECT_EQ(state, DriverState::NoAnswer) << c.name;
        }
        // Exactly one stop frame goes out in all four cases: the silence after it shows that a
        // missing or wrong answer is not followed by a second try.
        EXPECT_EQ(WaitForWire(camera_, 1), (Wire{Row(StopFrame())})) << c.name;
    }
    // A mapped path that cannot be opened is told apart from a camera that does not answer:
    // PortFailed, not NoAnswer.
    folder_.MapPort(kCamera, folder_.path() + "/no-such-device");
    StarFrameDriver absent;
    EXPECT_EQ(absent.Open(kCamera), DriverState::PortFailed);
}

TEST_F(StarFrameDriverTest, EveryCommandSendsItsFrames) {
    OpenReady();
    using Op = std::function<bool(StarFrameDriver&)>;
    const struct {
        const char* name;
        Op op;
        Wire wire;
    } cases[] = {
        {"Up", &StarFrameDriver::Up, {Row(UpFrame())}},
        {"Down", &StarFrameDriver::Down, {Row(DownFrame())}},
        {"Left", &StarFrameDriver::Left, {Row(LeftFrame())}},
        {"Right", &StarFrameDriver::Right, {Row(RightFrame())}},
        {"Stop", &StarFrameDriver::Stop, {Row(StopFrame())}},
        {"ZoomIn", &StarFrameDriver::ZoomIn, {Row(ZoomInFrame())}},
        {"ZoomOut", &StarFrameDriver::ZoomOut, {Row(ZoomOutFrame())}},
        {"ZoomStop", &StarFrameDriver::ZoomStop, {Row(LensStopFrame())}},
        {"BrightUp", &StarFrameDriver::BrightUp, {Row(BrightUpFrame()), Row(LensStopFrame())}},
        {"BrightDown", &StarFrameDriver::BrightDown, {Row(BrightDownFrame()), Row(LensStopFrame())}},
        {"PowerToggle", &StarFrameDriver::PowerToggle, {Row(FunctionFrame()), Row(LensStopFrame())}},
    };
    for (const auto& c : cases) {
        // Waiting for silence at the end of one case keeps its late frames, such as a lens stop,
        // out of the next case's list.
        camera_.ClearFrames();
        EXPECT_TRUE(c.op(driver_)) << c.name;
        EXPECT_EQ(WaitForWire(camera_, c.wire.size()), c.wire) << c.name;
    }
    EXPECT_EQ(camera_.FunctionCount(), 1);
    EXPECT_EQ(camera_.State().brightness, 8);  // one up, one down
}

TEST_F(StarFrameDriverTest, TheLensStopFollowsTwentyFiveMillisecondsAfterAnAnsweredBrightUp) {
    OpenReady();
    ASSERT_TRUE(driver_.BrightUp());
    camera_.WaitForFrames(2, std::chrono::seconds(3));
    const auto frames = camera_.WaitForQuiet(std::chrono::milliseconds(150), std::chrono::seconds(3));
    ASSERT_EQ(frames.size(), 2u);
    // Only a lower bound is checked, since a busy machine may deliver the second frame later but
    // never sooner than the pause.
    EXPECT_GE(frames[1].time - frames[0].time, std::chrono::milliseconds(StarFrameDriver::kLensStopDelayMs));

    camera_.ClearFrames();
    camera_.SetFault(camsim::Fault::kSilent);
    ASSERT_TRUE(driver_.BrightDown());
    EXPECT_EQ(WaitForWire(camera_, 1), (Wire{Row(BrightDownFrame())})) << "no answer, no lens stop";
    // A command that gets no answer does not take the driver out of Ready.
    EXPECT_EQ(driver_.GetState(), DriverState::Ready);
}

TEST_F(StarFrameDriverTest, TheNewestCommandPostedWhileOneRunsFollowsIt) {
    // The clock holds the worker inside BrightUp (its pause before the lens stop) while the test
    // posts, and inside the 1 ms look for more counts afterwards.
    ptz::testing::FakeClock clock;
    ptz::testing::ClockScope scope(clock);
    StarFrameDriver driver;  // destroyed before the clock
    int state = 0;
    // Open blocks in its start-up pause until the clock is advanced, so it needs a thread of its
    // own while the test advances the clock.
    std::thread opener([&] { state = driver.Open(kCamera); });
    ASSERT_TRUE(clock.AwaitWaitEntries(1));  // the start-up pause
    clock.Advance(StarFrameDriver::kStartupWaitMs);
    opener.join();
    ASSERT_TRUE(DriverState::IsPresent(state)) << state;
    ASSERT_TRUE(WaitUntilReady(driver));
    // Lets the start-up frame arrive before the list is cleared; cleared too early, it would
    // appear among the three frames compared below.
    WaitForWire(camera_, 1);
    camera_.ClearFrames();

    ASSERT_TRUE(driver.BrightUp());
    // The number of wait entries runs on from the start-up: 1 was the start-up pause, 2 is the
    // lens stop pause, and 3 and 4 are the looks for more work.
    ASSERT_TRUE(clock.AwaitWaitEntries(2));  // paused between bright up and lens stop
    EXPECT_TRUE(driver.Left());
    EXPECT_TRUE(driver.Right());  // replaces the left move, which is never carried out
    clock.Advance(StarFrameDriver::kLensStopDelayMs);
    ASSERT_TRUE(clock.AwaitWaitEntries(3));  // the two counts are gone; it looks for more
    clock.Advance(1);
    ASSERT_TRUE(clock.AwaitWaitEntries(4));  // the kept command ran; it looks for more again
    clock.Advance(1);
    EXPECT_EQ(WaitForWire(camera_, 3), (Wire{Row(BrightUpFrame()), Row(LensStopFrame()), Row(RightFrame())}));

    camera_.ClearFrames();
    ASSERT_TRUE(driver.Down());
    EXPECT_EQ(WaitForWire(camera_, 1), (Wire{Row(DownFrame())})) << "a later command is carried out";
}

TEST_F(StarFrameDriverTest, RefusedOperationsSendNothing) {
    EXPECT_FALSE(driver_.Up()) << "not opened";
    OpenReady();
    int pan = 1, tilt = 2;
    std::uint16_t zoom = 3;
    std::uint8_t on = 0;
    EXPECT_FALSE(driver_.PowerOn());
    EXPECT_FALSE(driver_.PowerOff());
    EXPECT_FALSE(driver_.Home());
    EXPECT_FALSE(driver_.GetPos(&pan, &tilt, &zoom));
    // Null outputs are refused in the same way as valid ones.
    EXPECT_FALSE(driver_.GetPos(nullptr, nullptr, nullptr));
    EXPECT_FALSE(driver_.SetPos(1, 2, 3));
    EXPECT_FALSE(driver_.GetPowerStatus(&on));
    EXPECT_FALSE(driver_.SpeedUp(10));
    EXPECT_FALSE(driver_.SpeedLeft(10));
    EXPECT_FALSE(driver_.StepMove(1, 1));
    EXPECT_FALSE(driver_.StepZoom(1));
    // A refused GetPos leaves the caller's value as it was.
    EXPECT_EQ(pan, 1);
    // Expecting 0 frames makes the wait pure silence, so one stray frame from any of the refused
    // calls would fail here.
    EXPECT_TRUE(WaitForWire(camera_, 0).empty());
}

}  // namespace
}  // namespace ptz
