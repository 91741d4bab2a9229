// The wire time against a simulated camera on a real pseudo-terminal, through the POSIX serial
// port: an answer due before a reply wait's deadline is read, one due after it misses, by exactly
// the virtual lengths, however long the camera's thread or the port's caller is held up in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "ptzlink/platform/SerialPort.h"
#include "ptzlink/testing/WireClock.h"
#include "ptzlink/tools/camsim/WorkFolder.h"
#include "ptzlink/tools/camsim/XorHeadCamera.h"

namespace ptz::testing {
namespace {

constexpr int kCamera = 3;
constexpr int kWaitMs = 40;
const std::vector<uint8_t> kReadPan{0x01, 0x00, 0x09, 0x00, 0x00, 0x08};
constexpr size_t kAnswerBytes = 6;

class WireClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(head_.Start());
        folder_.MapPort(kCamera, head_.Path());
        port_ = OpenSerialPort("COM3:.", SerialIoMode::kBlocking);
        ASSERT_TRUE(port_);
        ASSERT_TRUE(port_->SetLineSettings(SerialLineSettings{}));
        ASSERT_TRUE(port_->SetTimeouts({0, 0, kWaitMs, 25, 25}));
    }
    void TearDown() override {
        EXPECT_EQ(clock_.ForcedJumps(), 0) << "every jump of the time must have been exact";
    }

    // Every answer of the camera comes `delayMs` late, after holding its thread for `holdMs` of real time.
    void AnswerLate(int delayMs, int holdMs = 0) {
        head_.SetReplyShaper([delayMs, holdMs](const camsim::Bytes&, size_t) {
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            return delayMs;
        });
    }
    void Ask() {
        size_t written = 0;
        ASSERT_TRUE(port_->Write(kReadPan.data(), kReadPan.size(), &written));
        ASSERT_EQ(written, kReadPan.size());
    }
    // Reads one answer; returns the bytes got and sets *elapsedUs to the wire time it took.
    size_t ReadAnswer(std::int64_t* elapsedUs) {
        uint8_t buffer[kAnswerBytes] = {};
        size_t got = 0;
        const std::int64_t start = clock_.NowUs();
        EXPECT_TRUE(port_->Read(buffer, sizeof buffer, &got));
        *elapsedUs = clock_.NowUs() - start;
        return got;
    }

    WireClock clock_;
    WireTimeScope wire_{clock_};
    camsim::WorkFolder folder_;
    camsim::XorHeadCamera head_{"xor-head"};
    std::unique_ptr<SerialPort> port_;
};

TEST_F(WireClockTest, AnAnswerIsReadExactlyWhenItIsDueBeforeTheDeadline) {
    const struct {
        int delayMs;
        int holdCameraMs;  // real time the camera's thread is held before it schedules the answer
        int holdCallerMs;  // real time between the write and the read
        size_t got;
        std::int64_t elapsedUs;
    } kCases[] = {
        {kWaitMs - 1, 0, 0, kAnswerBytes, (kWaitMs - 1) * 1000},
        {kWaitMs + 1, 0, 0, 0, kWaitMs * 1000},
        {kWaitMs - 1, 150, 0, kAnswerBytes, (kWaitMs - 1) * 1000},
        {kWaitMs + 1, 150, 0, 0, kWaitMs * 1000},
        {kWaitMs - 1, 0, 150, kAnswerBytes, (kWaitMs - 1) * 1000},
        {kWaitMs + 1, 0, 150, 0, kWaitMs * 1000},
        {0, 150, 150, kAnswerBytes, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message()
                     << "answer " << c.delayMs << " ms late, camera held " << c.holdCameraMs
                     << " ms, caller held " << c.holdCallerMs << " ms");
        ASSERT_TRUE(port_->Purge());
        AnswerLate(c.delayMs, c.holdCameraMs);
        Ask();
        std::this_thread::sleep_for(std::chrono::milliseconds(c.holdCallerMs));
        std::int64_t elapsed = 0;
        EXPECT_EQ(ReadAnswer(&elapsed), c.got);
        EXPECT_EQ(elapsed, c.elapsedUs);
        if (c.got == 0) {
            // The missed answer still comes at its time, within the next wait.
            EXPECT_EQ(ReadAnswer(&elapsed), kAnswerBytes);
            EXPECT_EQ(elapsed, (c.delayMs - kWaitMs) * 1000);
        }
    }
}

TEST_F(WireClockTest, WaitForInputAndSilencesLastTheirVirtualLength) {
    AnswerLate(kWaitMs - 1);
    Ask();
    std::int64_t start = clock_.NowUs();
    EXPECT_FALSE(port_->WaitForInput(kWaitMs - 2));
    EXPECT_EQ(clock_.NowUs() - start, (kWaitMs - 2) * 1000);
    EXPECT_TRUE(port_->WaitForInput(kWaitMs));
    EXPECT_EQ(clock_.NowUs() - start, (kWaitMs - 1) * 1000);

    // A silent camera: a second of wire time passes in a fraction of it in real time.
    ASSERT_TRUE(port_->Purge());
    head_.SetFault(camsim::Fault::kSilent);
    Ask();
    start = clock_.NowUs();
    const auto realStart = std::chrono::steady_clock::now();
    for (int i = 0; i < 25; ++i) EXPECT_FALSE(port_->WaitForInput(kWaitMs));
    EXPECT_EQ(clock_.NowUs() - start, 25 * kWaitMs * 1000);
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(30)) << "no hang";
}

TEST_F(WireClockTest, TheIntervalTimeOutCountsFromTheLastByte) {
    // Half an answer, then nothing: the read ends one interval after the last byte.
    head_.SetFault(camsim::Fault::kPartial);
    AnswerLate(10);
    ASSERT_TRUE(port_->SetTimeouts({5, 0, kWaitMs, 25, 25}));
    Ask();
    std::int64_t elapsed = 0;
    EXPECT_EQ(ReadAnswer(&elapsed), kAnswerBytes / 2);
    EXPECT_EQ(elapsed, (10 + 5) * 1000);
}

TEST_F(WireClockTest, ACameraThatStopsOrHangsUpLeavesNoWaitHanging) {
    // Vanishing on the request: the port sees the hang-up at once, and the time stays.
    head_.SetFault(camsim::Fault::kVanish);
    Ask();
    std::int64_t elapsed = 0;
    uint8_t buffer[kAnswerBytes];
    size_t got = 0;
    const std::int64_t start = clock_.NowUs();
    EXPECT_FALSE(port_->Read(buffer, sizeof buffer, &got));
    EXPECT_TRUE(port_->Gone());
    elapsed = clock_.NowUs() - start;
    EXPECT_EQ(elapsed, 0);

    // A camera that goes with an answer still due leaves the timeline: the wait of a port on another
    // camera then ends at its own deadline, exactly.
    {
        camsim::XorHeadCamera late{"xor-head"};
        late.SetFault(camsim::Fault::kLate, 500);
        ASSERT_TRUE(late.Start());
        folder_.MapPort(kCamera, late.Path());
        port_ = OpenSerialPort("COM3:.", SerialIoMode::kBlocking);
        ASSERT_TRUE(port_);
        Ask();
        ASSERT_FALSE(late.WaitForFrames(1, std::chrono::seconds(5)).empty());
    }
    camsim::XorHeadCamera silent{"xor-head"};
    silent.SetFault(camsim::Fault::kSilent);
    ASSERT_TRUE(silent.Start());
    folder_.MapPort(kCamera, silent.Path());
    port_ = OpenSerialPort("COM3:.", SerialIoMode::kBlocking);
    ASSERT_TRUE(port_);
    const std::int64_t before = clock_.NowUs();
    EXPECT_FALSE(port_->WaitForInput(kWaitMs));
    EXPECT_EQ(clock_.NowUs() - before, kWaitMs * 1000);
}

}  // namespace
}  // namespace ptz::testing
