// The Pelco-D driver against the simulated dome on a pseudo-terminal: the line settings, the frame
// of every operation, the preset range, and a driver that is not open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/drivers/PelcoDDriver.h"
#include "ptzlink/drivers/tests/SimulatorWire.h"
#include "ptzlink/tools/camsim/PelcoDDome.h"
#include "ptzlink/tools/camsim/PseudoTerminal.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace ptz {
namespace {

using testing::WaitForWire;
using testing::Wire;

// Drives a PelcoDDriver over a pseudo-terminal and compares the bytes that arrive at the far end
// with written-out frames. The fixture starts a simulated dome and maps its path to a camera
// number, a test opens the driver by that number, and WaitForWire returns what the dome received.
// Open has to come before an operation that sends; one test leaves it out to show that the line
// then stays silent. The preset test goes past the bytes and checks the position that the dome
// ends up in.
constexpr int kCamera = 7;
// The last byte is the sum of the five bytes after 0xFF, here just the 0x01. ZoomStop sends this
// same frame, and the brightness operations send it after their own.
const std::vector<int> kStop{0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01};

class PelcoDDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failure here is fatal, and googletest then skips the test body, so no test runs
        // against an unmapped camera.
        ASSERT_TRUE(dome_.Start());
        folder_.MapPort(kCamera, dome_.Path());
    }

    // Members are destroyed in reverse order: the driver goes first, while the dome and the folder
    // still exist.
    camsim::WorkFolder folder_;
    camsim::PelcoDDome dome_{"pelco-d"};
    PelcoDDriver driver_;
};

TEST(PelcoDDriverOpen, OpensAtTwoThousandFourHundredBaudEvenWithNobodyListening) {
    camsim::WorkFolder folder;
    camsim::PseudoTerminal line;  // nobody reads the far end
    ASSERT_TRUE(line.Create());
    folder.MapPort(3, line.path());
    PelcoDDriver driver;
    ASSERT_EQ(driver.Open(3), DriverState::Ready);
    EXPECT_EQ(driver.GetState(), DriverState::Ready);
    EXPECT_EQ(driver.GetAbility(), PelcoDDriver::kAbility);
    EXPECT_EQ(driver.Open(3), DriverState::AlreadyOpen);
    // The refused second Open has left the first one usable. With nobody reading, true can only
    // mean that the write succeeded, not that a camera reacted.
    EXPECT_TRUE(driver.Left());

    termios t{};
    // A second descriptor on the same terminal reads back the settings the driver made, while the
    // driver still holds the line. O_NOCTTY keeps it from becoming the controlling terminal of the
    // test process.
    const int fd = open(line.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    close(fd);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B2400));  // (a pseudo-terminal never keeps parity bits)

    folder.MapPort(4, folder.path() + "/no-such-device");
    PelcoDDriver absent;
    EXPECT_EQ(absent.Open(4), DriverState::PortFailed);
    EXPECT_EQ(absent.GetAbility(), 0);
}

TEST_F(PelcoDDriverTest, EveryOperationSendsItsFrames) {
    ASSERT_EQ(driver_.Open(kCamera), DriverState::Ready);
    using Op = std::function<bool(PelcoDDriver&)>;
    // GetPos reads the preset number to store through its first pointer, so the numbers need
    // variables, which the lambdas capture by reference.
    int preset5 = 5, preset20 = 20;
    // A speed is cut to its low byte first and limited to 0x3F second: 200 becomes 0x3F, but 256
    // becomes 0. The check byte follows the limited value, so SpeedLeft(200) ends in 01 + 04 + 3F
    // = 44.
    const struct {
        const char* name;
        Op op;
        Wire wire;
    } cases[] = {
        {"Up", &PelcoDDriver::Up, {{0xFF, 0x01, 0x00, 0x08, 0x00, 0x20, 0x29}}},
        {"Down", &PelcoDDriver::Down, {{0xFF, 0x01, 0x00, 0x10, 0x00, 0x20, 0x31}}},
        {"Left", &PelcoDDriver::Left, {{0xFF, 0x01, 0x00, 0x04, 0x20, 0x00, 0x25}}},
        {"Right", &PelcoDDriver::Right, {{0xFF, 0x01, 0x00, 0x02, 0x20, 0x00, 0x23}}},
        {"SpeedLeft(10)",
         [](PelcoDDriver& d) { return d.SpeedLeft(10); },
         {{0xFF, 1, 0, 0x04, 0x0A, 0, 0x0F}}},
        {"SpeedLeft(200)",
         [](PelcoDDriver& d) { return d.SpeedLeft(200); },
         {{0xFF, 1, 0, 0x04, 0x3F, 0, 0x44}}},
        {"SpeedLeft(256)",
         [](PelcoDDriver& d) { return d.SpeedLeft(256); },
         {{0xFF, 1, 0, 0x04, 0x00, 0, 0x05}}},
        {"SpeedRight(0x3F)",
         [](PelcoDDriver& d) { return d.SpeedRight(0x3F); },
         {{0xFF, 1, 0, 2, 0x3F, 0, 0x42}}},
        {"SpeedUp(1)", [](PelcoDDriver& d) { return d.SpeedUp(1); }, {{0xFF, 1, 0, 0x08, 0, 0x01, 0x0A}}},
        {"SpeedDown(64)",
         [](PelcoDDriver& d) { return d.SpeedDown(64); },
         {{0xFF, 1, 0, 0x10, 0, 0x3F, 0x50}}},
        {"Stop", &PelcoDDriver::Stop, {kStop}},
        {"ZoomIn", &PelcoDDriver::ZoomIn, {{0xFF, 0x01, 0x00, 0x20, 0x00, 0x00, 0x21}}},
        {"ZoomOut", &PelcoDDriver::ZoomOut, {{0xFF, 0x01, 0x00, 0x40, 0x00, 0x00, 0x41}}},
        {"ZoomStop", &PelcoDDriver::ZoomStop, {kStop}},
        {"BrightUp", &PelcoDDriver::BrightUp, {{0xFF, 0x01, 0x02, 0x00, 0x00, 0x00, 0x03}, kStop}},
        {"BrightDown", &PelcoDDriver::BrightDown, {{0xFF, 0x01, 0x04, 0x00, 0x00, 0x00, 0x05}, kStop}},
        {"GetPos(5)",
         [&](PelcoDDriver& d) { return d.GetPos(&preset5, nullptr, nullptr); },
         {{0xFF, 0x01, 0x00, 0x03, 0x00, 0x05, 0x09}}},
        {"GetPos(20)",
         [&](PelcoDDriver& d) { return d.GetPos(&preset20, nullptr, nullptr); },
         {{0xFF, 0x01, 0x00, 0x03, 0x00, 0x14, 0x18}}},
        {"SetPos(1)",
         [](PelcoDDriver& d) { return d.SetPos(1, 0, 0); },
         {{0xFF, 0x01, 0x00, 0x07, 0x00, 0x01, 0x09}}},
        {"SetPos(20)",
         [](PelcoDDriver& d) { return d.SetPos(20, 0, 0); },
         {{0xFF, 1, 0, 0x07, 0x00, 0x14, 0x1C}}},
        {"SetPos(0x105) uses the low byte",
         [](PelcoDDriver& d) { return d.SetPos(0x105, 0, 0); },
         {{0xFF, 0x01, 0x00, 0x07, 0x00, 0x05, 0x0D}}},
    };
    for (const auto& c : cases) {
        // Without this, frames of the previous case would count towards this one and break the
        // comparison of the whole wire.
        dome_.ClearFrames();
        EXPECT_TRUE(c.op(driver_)) << c.name;
        EXPECT_EQ(WaitForWire(dome_, c.wire.size()), c.wire) << c.name;
    }
    EXPECT_EQ(dome_.RejectedFrames(), 0);
}

TEST_F(PelcoDDriverTest, PresetsOutsideOneToTwentyAndOperationsWithoutFrames) {
    ASSERT_EQ(driver_.Open(kCamera), DriverState::Ready);
    int zero = 0, twentyOne = 21, pan = 0;
    std::uint16_t zoom = 0;
    EXPECT_FALSE(driver_.GetPos(&zero, &pan, &zoom));
    EXPECT_FALSE(driver_.GetPos(&twentyOne, &pan, &zoom));
    EXPECT_FALSE(driver_.GetPos(nullptr, &pan, &zoom));
    // The range applies to the low byte: 0x105 passes above as 5, while -1 has the low byte 255
    // and is refused.
    EXPECT_FALSE(driver_.SetPos(0, 0, 0));
    EXPECT_FALSE(driver_.SetPos(21, 0, 0));
    EXPECT_FALSE(driver_.SetPos(-1, 0, 0));
    // Answered from what the driver knows, without a frame.
    for (auto op :
         {&CameraDriver::PowerOn, &CameraDriver::PowerOff, &CameraDriver::PowerToggle, &CameraDriver::Home})
        EXPECT_TRUE((driver_.*op)());
    EXPECT_TRUE(driver_.StepMove(3, 4));
    EXPECT_TRUE(driver_.StepZoom(10));
    // Neither 0 nor 1, so the check below can tell an untouched variable from one that was set to
    // off or on.
    std::uint8_t on = 7;
    EXPECT_TRUE(driver_.GetPowerStatus(&on));
    EXPECT_EQ(on, 7);
    EXPECT_FALSE(driver_.StartTrace());
    // Covers the whole test: the refused presets must leave no bytes on the line either.
    EXPECT_TRUE(WaitForWire(dome_, 0).empty());
}

TEST_F(PelcoDDriverTest, NothingIsSentBeforeOpen) {
    // A preset within the range, so that the refusal below comes from the missing Open and not
    // from the number.
    int preset = 5;
    for (auto op :
         {&CameraDriver::Up, &CameraDriver::Down, &CameraDriver::Left, &CameraDriver::Right,
          &CameraDriver::Stop, &CameraDriver::ZoomIn, &CameraDriver::ZoomOut, &CameraDriver::ZoomStop,
          &CameraDriver::BrightUp, &CameraDriver::BrightDown, &CameraDriver::PowerOn, &CameraDriver::Home})
        EXPECT_FALSE((driver_.*op)());
    EXPECT_FALSE(driver_.SpeedLeft(10));
    EXPECT_FALSE(driver_.GetPos(&preset, nullptr, nullptr));
    EXPECT_FALSE(driver_.SetPos(5, 0, 0));
    std::uint8_t on = 0;
    // The one call here that succeeds without Open; PowerOn and Home, which send nothing on an
    // open driver, are refused.
    EXPECT_TRUE(driver_.GetPowerStatus(&on));
    EXPECT_EQ(driver_.GetAbility(), 0);
    EXPECT_EQ(driver_.GetState(), DriverState::NotOpened);
    EXPECT_TRUE(WaitForWire(dome_, 0).empty());
}

TEST_F(PelcoDDriverTest, TheDomeStoresAndRecallsPresets) {
    ASSERT_EQ(driver_.Open(kCamera), DriverState::Ready);
    camsim::CameraState at = dome_.State();
    at.pan = 1000;
    at.tilt = 2000;
    at.zoom = 300;
    dome_.SetState(at);
    int preset = 3;
    // Stores the current position as preset 3, despite the method's name; SetPos below recalls it.
    ASSERT_TRUE(driver_.GetPos(&preset, nullptr, nullptr));
    ASSERT_TRUE(driver_.SpeedRight(0x3F));
    // The store and the drive must both have arrived before the pause starts, so that the 30 ms
    // are spent turning.
    dome_.WaitForFrames(2, std::chrono::seconds(3));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_TRUE(driver_.Stop());
    dome_.WaitForFrames(3, std::chrono::seconds(3));
    // Proves that the head has left the stored position; otherwise the checks after the recall
    // would hold even if it did nothing.
    EXPECT_GT(dome_.State().pan, 1000);
    ASSERT_TRUE(driver_.SetPos(3, 0, 0));
    WaitForWire(dome_, 4);  // the dome has carried the frame out once the line is quiet
    const auto now = dome_.State();
    EXPECT_EQ(now.pan, 1000);
    EXPECT_EQ(now.tilt, 2000);
    EXPECT_EQ(now.zoom, 300);
    // The recall has used the stored preset and not added another.
    EXPECT_EQ(dome_.Presets().size(), 1u);
}

TEST_F(PelcoDDriverTest, AWriteToAVanishedDomeFails) {
    ASSERT_EQ(driver_.Open(kCamera), DriverState::Ready);
    dome_.Stop();  // the far end hangs up
    EXPECT_FALSE(driver_.Up());
}

}  // namespace
}  // namespace ptz
