// The serial channel on real pseudo-terminals: naming, exclusive opening, the line settings of
// both profiles, and the bounded reading loops.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ptzlink/platform/SerialDevicePath.h"
#include "ptzlink/serial/BlockingProfile.h"
#include "ptzlink/serial/OverlappedProfile.h"
#include "ptzlink/tools/camsim/PseudoTerminal.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace ptz {
namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// A pseudo-terminal mapped to camera 3, the far end written and read by the test.
class ChannelTest : public ::testing::Test {
  protected:
    // Mapping camera 3 to the pseudo-terminal's path lets the profiles open it under the ordinary
    // port name.
    void SetUp() override {
        ASSERT_TRUE(pty_.Create());
        folder_.MapPort(3, pty_.path());
    }
    void Send(const Bytes& b) {
        ASSERT_EQ(write(pty_.fd(), b.data(), b.size()), static_cast<ssize_t>(b.size()));
    }
    // Collects for the whole period even when the expected bytes came early, so surplus bytes
    // would show up in the comparison too.
    Bytes ReceiveFor(int ms) {
        Bytes out;
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            pollfd p{pty_.fd(), POLLIN, 0};
            // The 5 ms limit brings the loop back to its deadline check when nothing arrives.
            if (poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
                uint8_t buf[64];
                ssize_t n = read(pty_.fd(), buf, sizeof(buf));
                if (n > 0) out.insert(out.end(), buf, buf + n);
            }
        }
        return out;
    }
    // Terminal settings belong to the device and not to a descriptor, so a second, short-lived
    // descriptor sees what the profile has set.
    termios SlaveSettings() {
        termios t{};
        int fd = open(pty_.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        tcgetattr(fd, &t);
        close(fd);
        return t;
    }

    camsim::WorkFolder folder_;
    camsim::PseudoTerminal pty_;
    // Created only by the tests that need a second port, which they map to camera 4.
    camsim::PseudoTerminal canonPty_;
};

TEST(SerialNames, PortNamesAndDevices) {
    EXPECT_EQ(SerialChannel::PortName(3), "COM3:.");
    EXPECT_EQ(SerialChannel::PortName(9), "COM9:.");
    EXPECT_EQ(SerialChannel::PortName(12), "\\\\.\\COM12");
    EXPECT_EQ(SerialChannel::PortName(3, SerialChannel::NameForm::kDevice), "\\\\.\\COM3");
    // Both name forms give the number back; a name that is no COM port gives 0.
    EXPECT_EQ(SerialPortNumber("COM12:."), 12);
    EXPECT_EQ(SerialPortNumber("\\\\.\\COM30"), 30);
    EXPECT_EQ(SerialPortNumber("LPT1"), 0);

    camsim::WorkFolder folder;
    // Without a mapping, COM numbers count from 1 and ttyS numbers from 0, so 12 becomes ttyS11.
    EXPECT_EQ(SerialDevicePath(12), "/dev/ttyS11");
    folder.MapPort(12, "/tmp/somewhere");
    EXPECT_EQ(SerialDevicePath(12), "/tmp/somewhere");
    // The mapping of port 12 leaves other numbers on their default path.
    EXPECT_EQ(SerialDevicePath(2), "/dev/ttyS1");
}

TEST_F(ChannelTest, OpenFailuresAndExclusiveUse) {
    OverlappedProfile missing;
    EXPECT_EQ(missing.OpenPort(4, 0xEF), -4);  // /dev/ttyS3 is no terminal here
    EXPECT_FALSE(missing.IsOpen());
    // This path is mapped but does not exist, so the open itself fails.
    folder_.MapPort(5, folder_.path() + "/nothing");
    BlockingProfile absent;
    EXPECT_EQ(absent.OpenPort(5, SerialTimeouts{}), -4);

    OverlappedProfile first;
    ASSERT_EQ(first.OpenPort(3, 0xEF), 0);  // a pseudo-terminal cannot report CTS: it passes
    OverlappedProfile second;
    BlockingProfile third;
    // While the first channel holds the port, neither profile can open it again; both report -4,
    // the code for a port that cannot be opened.
    EXPECT_EQ(second.OpenPort(3, 0xEF), -4);
    EXPECT_EQ(third.OpenPort(3, SerialTimeouts{}), -4);
    first.ClosePort();
    EXPECT_FALSE(first.IsOpen());
    // Closing the first channel released the port, so the same object that was refused before now
    // succeeds.
    EXPECT_EQ(third.OpenPort(3, SerialTimeouts{}), 0);
}

TEST_F(ChannelTest, ProfilesApplyTheirLineSettings) {
    {
        // The inner scope destroys this channel, which closes the port, before the other profile
        // opens the same one.
        OverlappedProfile canon;
        ASSERT_EQ(canon.OpenPort(3, 0xEF), 0);
        termios t = SlaveSettings();
        EXPECT_EQ(cfgetospeed(&t), B9600);
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
        EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    }
    BlockingProfile visca;
    ASSERT_EQ(visca.OpenPort(3, SerialTimeouts{40, 40, 40, 25, 25}), 0);
    termios t = SlaveSettings();
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    // With ICANON set, the terminal would hold bytes back until a line end, and ECHO would send
    // received bytes back to the device.
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
}

TEST_F(ChannelTest, OpenDropsStaleInputUpToTheTerminator) {
    // The bytes lie on both sides of the terminator. DiscardStale alone would stop at 0xEF and
    // leave 0x55, so the empty result below depends on the purge as well.
    Send({0x01, 0x02, 0xEF, 0x55});
    OverlappedProfile channel;
    ASSERT_EQ(channel.OpenPort(3, 0xEF), 0);
    uint8_t buf[8];
    size_t n = sizeof(buf);
    channel.ReadAvailable(buf, &n);
    // Purge drops what was queued before the port was configured.
    EXPECT_EQ(n, 0u);
}

TEST_F(ChannelTest, ReadUntilStopsAtTerminatorMaxOrPolls) {
    OverlappedProfile channel;
    ASSERT_EQ(channel.OpenPort(3, 0xEF), 0);
    // The cases share one input stream and must run in this order. Case 0 leaves 0x77 for case 1;
    // case 2 takes four of its seven bytes and leaves 5, 6, 0xEF for case 3; case 4 then finds
    // nothing.
    struct Case {
        Bytes sent;
        size_t max;
        Bytes expected;
    } cases[] = {
        {{0xFE, 0x30, 0x30, 0x30, 0x30, 0xEF, 0x77}, 10, {0xFE, 0x30, 0x30, 0x30, 0x30, 0xEF}},
        {{0x77}, 10, {0x77}},  // the byte left over from the previous case, then nothing
        {{1, 2, 3, 4, 5, 6, 0xEF}, 4, {1, 2, 3, 4}},  // longer than max: stops at max
        {{5, 6, 0xEF}, 16, {5, 6, 0xEF}},             // the rest is left for the next read
        {{}, 16, {}},
    };
    Send(cases[0].sent);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Only cases 0 and 2 send anything; the others live on what is left over.
        if (i == 2) Send(cases[2].sent);
        uint8_t buf[32];
        size_t n = 0;
        auto start = Clock::now();
        ASSERT_TRUE(channel.ReadUntil(buf, cases[i].max, 0xEF, &n));
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_EQ(Bytes(buf, buf + n), cases[i].expected) << "case " << i;
        if (cases[i].expected.empty() || cases[i].expected.back() != 0xEF) {
            // Without a terminator the 50 polls of about 2 ms are used up, roughly 100 ms, so the
            // limit leaves ample room for a slow machine.
            EXPECT_LT(ms, 1000) << "polls are bounded";
        }
    }
}

TEST_F(ChannelTest, ReadUntilWaitsForABytePerPollAndWriteReachesTheWire) {
    OverlappedProfile channel;
    ASSERT_EQ(channel.OpenPort(3, 0xEF), 0);
    const Bytes request{0xFF, 0x30, 0x30, 0x00, 0x86, 0xEF};
    ASSERT_TRUE(channel.Write(request.data(), request.size()));
    EXPECT_EQ(ReceiveFor(30), request);
    // The reply starts only after 10 ms, so the first polls find nothing; ReadUntil has to keep
    // polling instead of giving up on the first empty one.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Send({0xFE, 0x30, 0xEF});
    });
    uint8_t buf[16];
    size_t n = 0;
    channel.ReadUntil(buf, sizeof(buf), 0xEF, &n);
    // The thread uses the fixture, so it must have ended before the test returns.
    late.join();
    EXPECT_EQ(Bytes(buf, buf + n), (Bytes{0xFE, 0x30, 0xEF}));
}

TEST_F(ChannelTest, SkipCountsModulo256) {
    OverlappedProfile channel;
    ASSERT_EQ(channel.OpenPort(3, 0xEF), 0);
    auto start = Clock::now();
    EXPECT_TRUE(channel.Skip(0));
    // 256 % 256 is 0, so like Skip(0) it succeeds on its first poll because nothing is queued.
    // Waiting for real bytes would take seconds and break the 100 ms limit.
    EXPECT_TRUE(channel.Skip(256));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
    Send({1, 2, 3, 4, 5});
    // 259 % 256 is 3: the bytes 1, 2 and 3 are consumed, and 4 and 5 stay for the read below.
    EXPECT_TRUE(channel.Skip(256 + 3));
    uint8_t buf[8];
    size_t n = sizeof(buf);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    channel.ReadAvailable(buf, &n);
    EXPECT_EQ(Bytes(buf, buf + n), (Bytes{4, 5}));
}

TEST_F(ChannelTest, BlockingReadEndsOnTimeoutsAndDrainEmptiesTheQueue) {
    BlockingProfile channel;
    ASSERT_EQ(channel.OpenPort(3, SerialTimeouts{80, 0, 80, 80, 80}), 0);
    uint8_t buf[16];
    // Fewer bytes than asked: the read returns them when the time-outs end.
    Send({0x90, 0x41, 0xFF});
    size_t n = 6;
    auto start = Clock::now();
    ASSERT_TRUE(channel.Read(buf, &n));
    auto took = Clock::now() - start;
    EXPECT_EQ(Bytes(buf, buf + n), (Bytes{0x90, 0x41, 0xFF}));
    // The read has to wait for its time-out of 80 ms; the check allows 10 ms less for timer
    // tolerance.
    EXPECT_GE(took, std::chrono::milliseconds(70));
    // A full buffer returns at once.
    Send({1, 2, 3, 4, 5, 6, 7});
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    n = 6;
    ASSERT_TRUE(channel.Read(buf, &n));
    // Seven bytes were sent and six fit, so one stays queued for DrainInput to remove. The read
    // after the drain then times out with 0 bytes, which is still a success.
    EXPECT_EQ(n, 6u);
    EXPECT_TRUE(channel.DrainInput());
    n = 6;
    ASSERT_TRUE(channel.Read(buf, &n));
    EXPECT_EQ(n, 0u);
    const Bytes frame{0x81, 0x09, 0x00, 0x02, 0xFF};
    EXPECT_TRUE(channel.Write(frame.data(), frame.size()));
    EXPECT_EQ(ReceiveFor(30), frame);
}

TEST_F(ChannelTest, AVanishedDeviceFailsFastAndNeverHangs) {
    ASSERT_TRUE(canonPty_.Create());
    BlockingProfile visca;
    ASSERT_EQ(visca.OpenPort(3, SerialTimeouts{80, 0, 80, 80, 80}), 0);
    folder_.MapPort(4, canonPty_.path());
    OverlappedProfile canon;
    ASSERT_EQ(canon.OpenPort(4, 0xEF), 0);
    // Closing the test's ends of both terminals stands in for pulling the devices out while the
    // channels are open.
    canonPty_.Close();
    pty_.Close();
    auto began = Clock::now();
    EXPECT_FALSE(canon.Skip(5));  // 5000 polls that do not wait on a device that has gone
    const uint8_t request[] = {0xFF, 0x30, 0x30, 0x00, 0x86, 0xEF};
    // Write reports true because the channel still holds its port; the loss shows only in the
    // empty reply below.
    EXPECT_TRUE(canon.Write(request, sizeof(request)));
    uint8_t reply[16];
    size_t got = 0;
    EXPECT_TRUE(canon.ReadUntil(reply, sizeof(reply), 0xEF, &got));
    EXPECT_EQ(got, 0u);
    EXPECT_LT(Clock::now() - began, std::chrono::milliseconds(500));
    uint8_t buf[8];
    size_t n = 6;
    auto start = Clock::now();
    EXPECT_FALSE(visca.Read(buf, &n));
    // The first failed read ends the drain, so it does not run through its 4096 passes.
    EXPECT_TRUE(visca.DrainInput());
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(ChannelTest, TheStopCheckEndsEveryLoopOfManyReads) {
    // Declared before both channels, so it is destroyed after them and the pointer they keep stays
    // valid.
    bool stopping = false;
    // A lambda without captures converts to the plain function pointer SetStopCheck takes; the
    // flag travels through the context argument.
    const auto check = [](void* flag) { return *static_cast<bool*>(flag); };
    ASSERT_TRUE(canonPty_.Create());
    folder_.MapPort(4, canonPty_.path());
    OverlappedProfile canon;
    ASSERT_EQ(canon.OpenPort(4, 0xEF), 0);
    canon.SetStopCheck(check, &stopping);
    BlockingProfile visca;
    ASSERT_EQ(visca.OpenPort(3, SerialTimeouts{80, 0, 80, 80, 80}), 0);
    visca.SetStopCheck(check, &stopping);

    stopping = true;
    const auto began = Clock::now();
    EXPECT_FALSE(canon.Skip(5)) << "a notice that never comes is not waited for";
    uint8_t reply[16];
    // The starting value 7 shows that ReadUntil overwrites the count with 0 even when it stops
    // before its first poll.
    size_t got = 7;
    EXPECT_TRUE(canon.ReadUntil(reply, sizeof(reply), 0xEF, &got));
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(canon.DiscardStale(0xEF));
    EXPECT_LT(Clock::now() - began, std::chrono::seconds(2));  // the notice alone would take 5 s

    // The drain stops too: what a camera keeps sending stays for the next read.
    Send(Bytes(32, 0x55));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(visca.DrainInput());
    size_t n = 6;
    ASSERT_TRUE(visca.Read(reply, &n));
    // The drain returned without reading, so the 32 bytes were still queued and this read filled
    // all 6. The remaining 26 are removed by the next drain, once the flag is down.
    EXPECT_EQ(n, 6u);
    stopping = false;
    EXPECT_TRUE(visca.DrainInput());
    n = 6;
    ASSERT_TRUE(visca.Read(reply, &n));
    EXPECT_EQ(n, 0u);
}

TEST_F(ChannelTest, ClosedChannelRefusesIo) {
    // Neither channel is ever opened, so these calls meet a null port.
    OverlappedProfile o;
    BlockingProfile b;
    uint8_t buf[4] = {1, 2, 3, 4};
    size_t n = 4;
    EXPECT_FALSE(o.Write(buf, 4));
    EXPECT_FALSE(o.ReadUntil(buf, 4, 0xEF, &n));
    EXPECT_EQ(n, 0u);
    n = 4;
    // Unlike ReadUntil, this reports true without a port and signals it only through the count of
    // 0.
    EXPECT_TRUE(o.ReadAvailable(buf, &n));
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(b.Write(buf, 4));
    EXPECT_FALSE(b.Read(buf, &n));
    // Closing a channel that was never opened does nothing, and the destructors close it once
    // more.
    o.ClosePort();
    b.ClosePort();
}

}  // namespace
}  // namespace ptz
