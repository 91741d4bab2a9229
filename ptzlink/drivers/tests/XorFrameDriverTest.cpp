// The XOR-checksum head driver against the simulated head on a pseudo-terminal: the frames on the
// wire, the stop that follows the last move, the unmerged posts, the answers that a read needs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/drivers/XorFrameDriver.h"
#include "ptzlink/drivers/tests/SimulatorWire.h"
#include "ptzlink/drivers/tests/WireTime.h"
#include "ptzlink/tools/camsim/WorkFolder.h"
#include "ptzlink/tools/camsim/XorHeadCamera.h"

namespace ptz {
namespace {

using testing::WaitForWire;
using testing::Wire;

// The number is tied to the simulated head only by MapPort in SetUp; Open has to use the same one.
constexpr int kCamera = 2;

// The last byte of each frame is the XOR of the five before it. For kUp: 0x01 ^ 0x00 ^ 0x18 ^ 0x02
// ^ 0x09 = 0x12.
const std::vector<int> kUp{0x01, 0x00, 0x18, 0x02, 0x09, 0x12};
const std::vector<int> kDown{0x01, 0x00, 0x18, 0x03, 0x09, 0x13};
const std::vector<int> kLeft{0x01, 0x00, 0x18, 0x01, 0x09, 0x11};
const std::vector<int> kRight{0x01, 0x00, 0x18, 0x00, 0x09, 0x10};
const std::vector<int> kPanStop{0x01, 0x00, 0x13, 0x00, 0x00, 0x12};
const std::vector<int> kTiltStop{0x01, 0x00, 0x14, 0x00, 0x00, 0x15};
const std::vector<int> kZoomStop{0x01, 0x00, 0x24, 0x04, 0x00, 0x21};
const std::vector<int> kReadZoom{0x01, 0x00, 0x06, 0x00, 0x00, 0x07};
const std::vector<int> kReadPan{0x01, 0x00, 0x09, 0x00, 0x00, 0x08};
const std::vector<int> kReadTilt{0x01, 0x00, 0x0A, 0x00, 0x00, 0x0B};

class XorFrameDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running without a head.
        ASSERT_TRUE(head_.Start());
        folder_.MapPort(kCamera, head_.Path());
    }
    // A failed ASSERT in here leaves only this helper; the calling test goes on.
    void OpenReady() {
        ASSERT_EQ(driver_->Open(kCamera), DriverState::Ready);
        ASSERT_EQ(driver_->GetAbility(), XorFrameDriver::kAbility);
        // Drops the three reads sent while opening, so tests compare only the frames they cause
        // themselves.
        head_.ClearFrames();
    }

    camsim::WorkFolder folder_;
    camsim::XorHeadCamera head_{"xor-head"};
    // Declared last and so destroyed first, while the head and the port mapping still exist.
    std::unique_ptr<XorFrameDriver> driver_ = std::make_unique<XorFrameDriver>();
};

TEST_F(XorFrameDriverTest, OpenReadsThePositionAndIsReady) {
    ASSERT_EQ(driver_->Open(kCamera), DriverState::Ready);
    EXPECT_EQ(driver_->GetState(), DriverState::Ready);
    // Opening reads zoom, pan and tilt in this order, the same as GetPos.
    EXPECT_EQ(WaitForWire(head_, 3), (Wire{kReadZoom, kReadPan, kReadTilt}));
    EXPECT_EQ(driver_->Open(kCamera), DriverState::AlreadyOpen);
}

TEST_F(XorFrameDriverTest, OpenFailsWithoutThreeGoodAnswers) {
    const struct {
        camsim::Fault fault;
        const char* name;
    } cases[] = {{camsim::Fault::kSilent, "silent"},
                 {camsim::Fault::kGarbage, "bad checksums"},
                 {camsim::Fault::kPartial, "half answers"}};
    for (const auto& c : cases) {
        head_.SetFault(c.fault);
        // A new driver for each fault, because one that has been opened before answers
        // AlreadyOpen.
        XorFrameDriver driver;
        EXPECT_EQ(driver.Open(kCamera), DriverState::NoAnswer) << c.name;
        EXPECT_FALSE(driver.Up()) << c.name;
        EXPECT_EQ(driver.GetAbility(), 0) << c.name;
    }
    // The same camera number now leads to a missing device, which must be told apart from a head
    // that does not answer.
    folder_.MapPort(kCamera, folder_.path() + "/no-such-device");
    XorFrameDriver absent;
    EXPECT_EQ(absent.Open(kCamera), DriverState::PortFailed);
}

// The stop ends what the driver's own moves set going, whatever came between, and both axes when
// it knows of no move (a head started by an earlier program, a second stop).
TEST_F(XorFrameDriverTest, StopEndsTheAxesThatMovesSetGoing) {
    // All cases share this one driver. Each ends with a stop, which clears what the driver
    // remembers of its moves, so the next case starts with no axis noted as going.
    OpenReady();
    using Op = std::function<bool(XorFrameDriver&)>;
    // Each Op wraps a member function and takes the driver as its argument, so a case is just a
    // list of calls.
    const Op up = &XorFrameDriver::Up, down = &XorFrameDriver::Down, left = &XorFrameDriver::Left,
             right = &XorFrameDriver::Right, stop = &XorFrameDriver::Stop, zoomIn = &XorFrameDriver::ZoomIn,
             zoomStop = &XorFrameDriver::ZoomStop;
    const struct {
        const char* name;
        std::vector<Op> ops;
        Wire wire;
    } cases[] = {
        {"stop first", {stop}, {kPanStop, kTiltStop}},
        {"after left", {left, stop}, {kLeft, kPanStop}},
        {"after right", {right, stop}, {kRight, kPanStop}},
        {"after up", {up, stop}, {kUp, kTiltStop}},
        {"after down", {down, stop}, {kDown, kTiltStop}},
        {"after a stop that followed left", {left, stop, stop}, {kLeft, kPanStop, kPanStop, kTiltStop}},
        {"after a zoom that followed left",
         {left, zoomIn, stop},
         {kLeft, {1, 0, 0x24, 1, 0, 0x24}, kPanStop}},
        {"after right, then up", {right, up, stop}, {kRight, kUp, kPanStop, kTiltStop}},
        {"after up, a zoom stop, then left",
         {up, zoomStop, left, stop},
         {kUp, kZoomStop, kLeft, kPanStop, kTiltStop}},
    };
    for (const auto& c : cases) {
        head_.ClearFrames();
        for (size_t i = 0; i < c.ops.size(); ++i) {
            ASSERT_TRUE(c.ops[i](*driver_)) << c.name;
            // Waiting for i + 1 frames fits because each operation before the last sends exactly
            // one. A final stop may send two; the full comparison below waits for both.
            head_.WaitForFrames(i + 1, std::chrono::seconds(3));  // one post at a time: no overwrite
        }
        EXPECT_EQ(WaitForWire(head_, c.wire.size()), c.wire) << c.name;
        // The frames alone would not show that the head took them as stops, so its own state is
        // checked too.
        EXPECT_EQ(head_.State().panDirection, 0) << c.name;
        EXPECT_EQ(head_.State().tiltDirection, 0) << c.name;
    }
}

TEST_F(XorFrameDriverTest, EveryPostIsCarriedOut) {
    OpenReady();
    // Posted without waiting in between: even if one post overwrites another, the content is the
    // same, so three counts must still give three frames.
    ASSERT_TRUE(driver_->Up());
    ASSERT_TRUE(driver_->Up());
    ASSERT_TRUE(driver_->Up());
    EXPECT_EQ(WaitForWire(head_, 3), (Wire{kUp, kUp, kUp}));
    EXPECT_EQ(head_.State().tiltDirection, 1);
}

TEST_F(XorFrameDriverTest, ZoomFrames) {
    OpenReady();
    ASSERT_TRUE(driver_->ZoomIn());
    // The commands differ, so each must be on the wire before the next post can replace it.
    head_.WaitForFrames(1, std::chrono::seconds(3));
    ASSERT_TRUE(driver_->ZoomOut());
    head_.WaitForFrames(2, std::chrono::seconds(3));
    ASSERT_TRUE(driver_->ZoomStop());
    EXPECT_EQ(WaitForWire(head_, 3), (Wire{{0x01, 0x00, 0x24, 0x01, 0x00, 0x24},
                                           {0x01, 0x00, 0x24, 0x00, 0x00, 0x25},
                                           {0x01, 0x00, 0x24, 0x04, 0x00, 0x21}}));
}

TEST_F(XorFrameDriverTest, SetPosSendsPanTiltZoomAndGetPosReadsThemBack) {
    OpenReady();
    ASSERT_TRUE(driver_->SetPos(0x1234, 0x0010, 0x0200));
    // Each value travels low byte first: 0x1234 becomes 0x34, 0x12, and the checksum is 0x01 ^
    // 0x00 ^ 0x07 ^ 0x34 ^ 0x12 = 0x20.
    EXPECT_EQ(WaitForWire(head_, 3), (Wire{{0x01, 0x00, 0x07, 0x34, 0x12, 0x20},
                                           {0x01, 0x00, 0x08, 0x10, 0x00, 0x19},
                                           {0x01, 0x00, 0x05, 0x00, 0x02, 0x06}}));
    head_.ClearFrames();
    int pan = -1, tilt = -1;
    std::uint16_t zoom = 0;
    ASSERT_TRUE(driver_->GetPos(&pan, &tilt, &zoom));
    EXPECT_EQ(pan, 0x1234);
    EXPECT_EQ(tilt, 0x0010);
    EXPECT_EQ(zoom, 0x0200);
    EXPECT_EQ(WaitForWire(head_, 3), (Wire{kReadZoom, kReadPan, kReadTilt}));

    // Values above 16 bits are sent as their low 16 bits, and read back as 0..65535.
    ASSERT_TRUE(driver_->SetPos(0x1FFFF, -1, 7));
    // Three reads from the GetPos above plus three new writes. SetPos only posts, so without this
    // wait GetPos could still read the old position.
    head_.WaitForFrames(6, std::chrono::seconds(3));
    ASSERT_TRUE(driver_->GetPos(&pan, &tilt, &zoom));
    EXPECT_EQ(pan, 0xFFFF);
    EXPECT_EQ(tilt, 0xFFFF);
    EXPECT_EQ(zoom, 7);
}

TEST_F(XorFrameDriverTest, ABadChecksumFailsAReadButNotAMove) {
    OpenReady();
    head_.SetFault(camsim::Fault::kGarbage);  // six bytes each, checksum wrong
    int pan = -1, tilt = -1;
    // Starts at a value that can be recognised afterwards, to show that a bad answer leaves the
    // output untouched.
    std::uint16_t zoom = 9;
    EXPECT_FALSE(driver_->GetPos(&pan, &tilt, &zoom));
    EXPECT_EQ(zoom, 9);
    EXPECT_EQ(WaitForWire(head_, 1), (Wire{kReadZoom})) << "the read stops at the first bad answer";

    // A move needs only six bytes back: the worker goes on with the next command at once, and the
    // stop after it is still the pan stop.
    head_.ClearFrames();
    ASSERT_TRUE(driver_->Left());
    head_.WaitForFrames(1, std::chrono::seconds(3));
    ASSERT_TRUE(driver_->Stop());
    EXPECT_EQ(WaitForWire(head_, 2), (Wire{kLeft, kPanStop}));
    // Bad checksums after opening do not take the driver out of Ready.
    EXPECT_EQ(driver_->GetState(), DriverState::Ready);
}

TEST_F(XorFrameDriverTest, GetPosWithOnlyTheZoomAnswered) {
    OpenReady();
    // These are the third bytes of kReadPan and kReadTilt, so only the zoom read gets an answer.
    head_.SetUnanswered({0x09, 0x0A});
    int pan = -1, tilt = -2;
    std::uint16_t zoom = 0;
    // Measured on the simulated wire clock, which is why an exact duration can be expected below
    // even on a busy machine.
    const std::int64_t start = testing::DriverWireClock().NowUs();
    EXPECT_FALSE(driver_->GetPos(&pan, &tilt, &zoom));
    // The zoom answers at once; the pan's first byte is given up after 40 ms + 40 ms per byte.
    EXPECT_EQ(testing::DriverWireClock().NowUs() - start, 80'000);
    // The zoom is stored although the call fails, so after a false result the outputs may be
    // partly new.
    EXPECT_EQ(zoom, head_.State().zoom);
    EXPECT_EQ(pan, -1);
    EXPECT_EQ(tilt, -2);
    // The tilt is not asked for once the pan has failed.
    EXPECT_EQ(WaitForWire(head_, 2), (Wire{kReadZoom, kReadPan}));
}

TEST_F(XorFrameDriverTest, CallerFaultsAndAClosedDriverSendNothing) {
    int pan = 0, tilt = 0;
    std::uint16_t zoom = 0;
    EXPECT_FALSE(driver_->Up()) << "not opened";
    EXPECT_FALSE(driver_->SetPos(1, 2, 3));
    EXPECT_FALSE(driver_->GetPos(&pan, &tilt, &zoom)) << "no port";
    EXPECT_EQ(driver_->GetAbility(), 0);
    EXPECT_EQ(driver_->GetState(), DriverState::NotOpened);

    OpenReady();
    // One null pointer at a time, so each argument is shown to be checked by itself, before any
    // read is sent.
    EXPECT_FALSE(driver_->GetPos(nullptr, &tilt, &zoom));
    EXPECT_FALSE(driver_->GetPos(&pan, nullptr, &zoom));
    EXPECT_FALSE(driver_->GetPos(&pan, &tilt, nullptr));
    // These commands and the ones below are refused even though the driver is Ready.
    for (auto op : {&CameraDriver::PowerOn, &CameraDriver::PowerOff, &CameraDriver::PowerToggle,
                    &CameraDriver::Home, &CameraDriver::BrightUp, &CameraDriver::BrightDown})
        EXPECT_FALSE((driver_.get()->*op)());
    EXPECT_FALSE(driver_->SpeedLeft(10));
    EXPECT_FALSE(driver_->StepMove(5, 5));
    std::uint8_t on = 0;
    EXPECT_FALSE(driver_->GetPowerStatus(&on));
    // One check for all the refused calls since OpenReady: a single frame from one of them would
    // fail it.
    EXPECT_TRUE(WaitForWire(head_, 0).empty());
}

TEST_F(XorFrameDriverTest, TheSimulatedHeadMovesWhileDriven) {
    OpenReady();
    const int before = head_.State().pan;
    ASSERT_TRUE(driver_->Right());
    head_.WaitForFrames(1, std::chrono::seconds(3));
    // Real time, to let the head turn between the two frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(driver_->Stop());
    // The stop must have arrived before the position is read; the posting call returns earlier.
    head_.WaitForFrames(2, std::chrono::seconds(3));
    int pan = 0, tilt = 0;
    std::uint16_t zoom = 0;
    ASSERT_TRUE(driver_->GetPos(&pan, &tilt, &zoom));
    // How far the head turns depends on timing, so only the direction of the change is checked.
    EXPECT_GT(pan, before);
    EXPECT_EQ(head_.State().panDirection, 0);
}

}  // namespace
}  // namespace ptz
