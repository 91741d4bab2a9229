// The XOR-frame, Pelco-D and asterisk-frame cameras through the exported functions of the shared
// library, next to the other serial families: the detection scan over all six (and its one write
// of the file), the frames that the exports produce, position calls with null pointers on every
// family, stops that fall on a running command, and stops after sequences of moves and zooms.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Ptzlink.h"
#include "ptzlink/drivers/tests/SimulatorWire.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/PelcoDDome.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace ptz {
namespace {

using namespace std::chrono_literals;
using testing::AsWire;
using testing::WaitForWire;
using testing::Wire;

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class SerialFamiliesExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int n = 1; n <= 30; ++n) folder_.MapPort(n, folder_.path() + "/absent" + std::to_string(n));
    }
    void TearDown() override { CameraUninit(); }
    camsim::SimulatedCamera& Add(int n, const std::string& model) {
        cameras_.push_back(camsim::MakeCamera(model));
        EXPECT_TRUE(cameras_.back()->Start()) << model;
        folder_.MapPort(n, cameras_.back()->Path());
        return *cameras_.back();
    }
    void Configure(int slot, int type) {
        folder_.Set("Ptzlink", "CameraDevice" + std::to_string(slot), std::to_string(type));
    }
    void SelectReady(int ordinal) {
        CameraSelCam(ordinal);
        ASSERT_TRUE(Eventually([] { return CameraGetAbility() != 0; })) << "ordinal " << ordinal;
    }

    camsim::WorkFolder folder_;
    std::vector<std::unique_ptr<camsim::SimulatedCamera>> cameras_;
};

TEST_F(SerialFamiliesExportTest, TheScanFindsEverySerialFamily) {
    Add(1, "vc-c4");
    Add(2, "visca-0001-0402");
    Add(3, "visca-0005-0501");
    Add(4, "xor-head");
    Add(5, "star-2b");
    camsim::SimulatedCamera& dome = Add(6, "pelco-d");
    folder_.Set("SpeedDome", "CameraDevice6", "10");
    folder_.Set("SpeedDome", "CameraDevice7", "10");  // its port leads nowhere: it is not opened
    folder_.Set("SpeedDome", "CameraDevice8", "9");   // any other value is ignored
    const struct {
        const char* detectAll;
        std::vector<std::string> lines;
    } cases[] = {
        {"0",
         {"CameraDevice1=2", "CameraDevice2=1", "CameraDevice3=3", "CameraDevice4=0", "CameraDevice5=0",
          "CameraDevice6=10", "CameraDevice7=10", "CameraDevice8=0", "Total=5"}},
        {"1",
         {"CameraDevice1=2", "CameraDevice2=1", "CameraDevice3=3", "CameraDevice4=4", "CameraDevice5=5",
          "CameraDevice6=10", "CameraDevice7=10", "CameraDevice8=0", "Total=7"}},
    };
    for (const auto& c : cases) {
        folder_.Set("Ptzlink", "DetectAll", c.detectAll);
        // The file is written once per scan: one replacement, one rename onto its name.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, (folder_.path() + "/VN").c_str(), IN_MOVED_TO | IN_CLOSE_WRITE),
                  0);
        EXPECT_EQ(CameraDetect(), CAMERA_OK);
        int replacements = 0, writtenInPlace = 0;
        alignas(inotify_event) char events[64 * 1024];
        for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len != 0 && std::string(event->name) == "Vireon.ini")
                    ++((event->mask & IN_MOVED_TO) ? replacements : writtenInPlace);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        close(watch);
        EXPECT_EQ(replacements, 1) << "DetectAll=" << c.detectAll;
        EXPECT_EQ(writtenInPlace, 0) << "DetectAll=" << c.detectAll;
        const std::string ini = folder_.IniText();
        for (const auto& line : c.lines)
            EXPECT_NE(ini.find(line + "\n"), std::string::npos)
                << "DetectAll=" << c.detectAll << ": " << line << "\n"
                << ini;
    }
    EXPECT_TRUE(dome.Frames().empty());
}

TEST_F(SerialFamiliesExportTest, TheExportsDriveTheThreeFamilies) {
    camsim::SimulatedCamera& head = Add(1, "xor-head");
    camsim::SimulatedCamera& dome = Add(2, "pelco-d");
    camsim::SimulatedCamera& star = Add(3, "star-2b");
    Configure(1, 4);
    Configure(2, 10);
    Configure(3, 5);
    folder_.Set("Ptzlink", "Total", "3");
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);

    SelectReady(0);
    EXPECT_EQ(CameraGetAbility(), 15);
    head.ClearFrames();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CameraUp(), CAMERA_OK);
    const std::vector<int> up{0x01, 0x00, 0x18, 0x02, 0x09, 0x12};
    EXPECT_EQ(WaitForWire(head, 3), (Wire{up, up, up}));
    head.ClearFrames();
    EXPECT_EQ(CameraSetPos(0x1234, 0x0010, 0x10200), CAMERA_OK);  // the zoom keeps its low 16 bits
    EXPECT_EQ(WaitForWire(head, 3), (Wire{{0x01, 0x00, 0x07, 0x34, 0x12, 0x20},
                                          {0x01, 0x00, 0x08, 0x10, 0x00, 0x19},
                                          {0x01, 0x00, 0x05, 0x00, 0x02, 0x06}}));
    int pan = 0, tilt = 0;
    unsigned short zoom = 0;
    EXPECT_EQ(CameraGetPos(&pan, &tilt, &zoom), CAMERA_OK);
    EXPECT_EQ(pan, 0x1234);
    EXPECT_EQ(tilt, 0x10);
    EXPECT_EQ(zoom, 0x200);

    SelectReady(1);
    EXPECT_EQ(CameraGetAbility(), 79);
    dome.ClearFrames();
    EXPECT_EQ(CameraSpeedLeft(10), CAMERA_OK);
    EXPECT_EQ(CameraZoomStop(), CAMERA_OK);
    int preset = 5;
    EXPECT_EQ(CameraGetPos(&preset, &tilt, &zoom), CAMERA_OK);
    EXPECT_EQ(WaitForWire(dome, 3), (Wire{{0xFF, 0x01, 0x00, 0x04, 0x0A, 0x00, 0x0F},
                                          {0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01},
                                          {0xFF, 0x01, 0x00, 0x03, 0x00, 0x05, 0x09}}));
    EXPECT_EQ(static_cast<camsim::PelcoDDome&>(dome).Presets().count(5), 1u);

    SelectReady(2);
    EXPECT_EQ(CameraGetAbility(), 3);
    star.ClearFrames();
    EXPECT_EQ(CameraBrightUp(), CAMERA_OK);
    EXPECT_EQ(WaitForWire(star, 2),
              (Wire{{0x2A, 0x32, 0x42, 0x37, 0x35, 0x31, 0x45, 0x30, 0x30, 0x0E, 0x00},
                    {0x2A, 0x32, 0x42, 0x37, 0x35, 0x30, 0x39, 0x30, 0x30, 0x0D, 0x03}}));
}

TEST_F(SerialFamiliesExportTest, NullPositionPointersCrashNoDriver) {
    const char* models[] = {"vc-c4", "visca-0001-0439", "visca-0005-0501", "xor-head", "star-2b", "pelco-d"};
    const int types[] = {2, 1, 3, 4, 5, 10};
    for (int i = 0; i < 6; ++i) {
        Add(i + 1, models[i]);
        Configure(i + 1, types[i]);
    }
    folder_.Set("Ptzlink", "Total", "6");
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
    int pan = 0, tilt = 0;
    unsigned short zoom = 0;
    for (int ordinal = 0; ordinal < 6; ++ordinal) {
        SCOPED_TRACE(models[ordinal]);
        SelectReady(ordinal);
        CameraGetPos(nullptr, nullptr, nullptr);
        CameraGetPos(nullptr, &tilt, &zoom);
        CameraGetPos(&pan, nullptr, &zoom);
        CameraGetPos(&pan, &tilt, nullptr);
        EXPECT_NE(CameraGetAbility(), 0) << "the driver is still there and ready";
    }
}

// A stop posted while the worker is inside an exchange, on the real library with its real clock
// and timers: VISCA and the variant at ticks of the speed ramp, the asterisk-frame head at a
// running move. The camera holds every answer but the stops' for kHoldMs, so that each exchange
// is a window a post can be aimed at; a post that missed its window (a loaded machine) is simply
// tried again, but every stop must reach the wire.
TEST_F(SerialFamiliesExportTest, AStopPostedWhileACommandRunsReachesTheWire) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kHoldMs = 60ms;  // below the 80 ms read time-out of these drivers
    constexpr auto kRampPeriod = 300ms;
    constexpr int kLandings = 6, kTrials = 24;
    const struct {
        const char* model;
        int type;
        bool ramp;  // aimed at a ramp tick (else at the move's own exchange)
    } families[] = {{"visca-0001-0439", 1, true}, {"visca-0005-0501", 3, true}, {"star-2b", 5, false}};
    const struct {
        const char* name;
        _CAMERA_RETURN (*post)();
        std::chrono::milliseconds callerWait;  // VISCA's wait before the post
    } stops[] = {{"CameraStop", &CameraStop, 100ms}, {"CameraZoomStop", &CameraZoomStop, 30ms}};

    for (int i = 0; i < 3; ++i) {
        Add(i + 1, families[i].model);
        Configure(i + 1, families[i].type);
    }
    folder_.Set("Ptzlink", "Total", "3");
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
    for (int ordinal = 0; ordinal < 3; ++ordinal) {
        const auto& family = families[ordinal];
        camsim::SimulatedCamera& camera = *cameras_[static_cast<size_t>(ordinal)];
        SelectReady(ordinal);
        for (const auto& stop : stops) {
            SCOPED_TRACE(std::string(family.model) + " " + stop.name);
            const auto wait = family.ramp ? stop.callerWait : 0ms;
            // The stop's frames, as the idle driver sends them.
            camera.SetReplyShaper(nullptr);
            camera.WaitForQuiet(150ms, 5s);
            camera.ClearFrames();
            ASSERT_EQ(stop.post(), CAMERA_OK);
            camera.WaitForFrames(1, 5s);
            const Wire stopFrames = AsWire(camera.WaitForQuiet(150ms, 5s));
            ASSERT_FALSE(stopFrames.empty());
            const auto isStop = [&](const camsim::Bytes& frame) {
                return std::find(stopFrames.begin(), stopFrames.end(),
                                 std::vector<int>(frame.begin(), frame.end())) != stopFrames.end();
            };
            // The shaper runs on the simulator's thread and may outlive this iteration's locals: it
            // keeps its own copy of the stop's frames.
            camera.SetReplyShaper([stopFrames, hold = static_cast<int>(kHoldMs.count())](
                                      const camsim::Bytes& frame, size_t) {
                const bool stop = std::find(stopFrames.begin(), stopFrames.end(),
                                            std::vector<int>(frame.begin(), frame.end())) != stopFrames.end();
                return stop ? 0 : hold;
            });

            int landings = 0;
            for (int trial = 0; trial < kTrials && landings < kLandings; ++trial) {
                camera.WaitForQuiet(150ms, 5s);
                camera.ClearFrames();
                Clock::time_point aim;
                if (family.ramp) {
                    ASSERT_EQ(CameraRight(), CAMERA_OK);
                    auto frames = camera.WaitForFrames(2, 5s);  // the drive and the ramp's first tick
                    ASSERT_GE(frames.size(), 2u);
                    aim = frames[1].time + kRampPeriod - wait + 20ms;  // 20 ms into the next tick
                } else {
                    ASSERT_EQ(CameraRight(), CAMERA_OK);
                    auto frames = camera.WaitForFrames(1, 5s);
                    ASSERT_GE(frames.size(), 1u);
                    aim = Clock::now();
                }
                std::this_thread::sleep_until(aim);
                const auto called = Clock::now();
                ASSERT_EQ(stop.post(), CAMERA_OK);
                const auto returned = Clock::now();
                camera.WaitForFrames(camera.Frames().size() + 1, 3s);  // a lost stop shows as none
                const auto frames = camera.WaitForQuiet(250ms, 5s);
                // Did the post fall inside an exchange of another command?
                bool landed = false;
                for (const auto& f : frames)
                    if (!isStop(f.bytes) && f.time <= called + wait && returned < f.time + kHoldMs)
                        landed = true;
                const bool stopped =
                    std::any_of(frames.begin(), frames.end(), [&](const camsim::ReceivedFrame& f) {
                        return isStop(f.bytes) && f.time >= called + wait;
                    });
                EXPECT_TRUE(stopped) << "trial " << trial << (landed ? ", posted inside an exchange" : "");
                if (landed) ++landings;
                if (!stopped) break;
                CameraStop();  // the zoom stop leaves the head turning
            }
            camera.SetReplyShaper(nullptr);
            EXPECT_GE(landings, 1) << "no post fell inside an exchange";
            std::printf("%s %s: %d of the posts fell inside an exchange\n", family.model, stop.name,
                        landings);
        }
        camera.SetReplyShaper(nullptr);
    }
}

// Sequences of moves, zooms and stops through the exports, on every serial family: whatever came
// before, CameraStop reaches the wire and leaves pan and tilt still, and CameraZoomStop leaves the
// zoom still. Each step waits until its command reached the wire, so that every move of a sequence
// is carried out (a newer post does not replace it first).
struct StopFamily {
    const char* model;
    int type;
    std::chrono::milliseconds settle;  // longer than anything a stop may leave to come
};

void PrintTo(const StopFamily& family, std::ostream* out) {
    *out << family.model;
}

class StopSequenceTest : public SerialFamiliesExportTest, public ::testing::WithParamInterface<StopFamily> {};

TEST_P(StopSequenceTest, StopsLeaveTheCameraStillAfterAnySequence) {
    using Export = _CAMERA_RETURN (*)();
    const Export right = &CameraRight, left = &CameraLeft, up = &CameraUp, down = &CameraDown,
                 zoomIn = &CameraZoomIn, zoomOut = &CameraZoomOut, stop = &CameraStop,
                 zoomStop = &CameraZoomStop;
    const struct {
        const char* name;
        std::vector<Export> steps;  // the last one is the stop whose effect is checked
    } sequences[] = {
        {"stop alone", {stop}},
        {"right, stop", {right, stop}},
        {"right, up, stop", {right, up, stop}},
        {"left, zoom in, zoom stop, stop", {left, zoomIn, zoomStop, stop}},
        {"up, zoom out, stop", {up, zoomOut, stop}},
        {"down, stop, left, stop", {down, stop, left, stop}},
        {"left, right, down, stop", {left, right, down, stop}},
        {"zoom in, zoom stop", {zoomIn, zoomStop}},
        {"right, zoom out, zoom stop", {right, zoomOut, zoomStop}},
        {"zoom in, left, zoom stop", {zoomIn, left, zoomStop}},
        {"zoom out, stop, zoom stop", {zoomOut, stop, zoomStop}},
    };
    const StopFamily& family = GetParam();
    camsim::SimulatedCamera& camera = Add(1, family.model);
    Configure(1, family.type);
    folder_.Set("Ptzlink", "Total", "1");
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
    SelectReady(0);
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        for (const Export step : sequence.steps) {
            camera.WaitForQuiet(30ms, 5s);
            const size_t before = camera.Frames().size();
            ASSERT_EQ(step(), CAMERA_OK);
            EXPECT_GT(camera.WaitForFrames(before + 1, 5s).size(), before) << "nothing reached the wire";
        }
        camera.WaitForQuiet(family.settle, 10s);
        const camsim::CameraState state = camera.State();
        if (sequence.steps.back() == stop) {
            EXPECT_EQ(state.panDirection, 0);
            EXPECT_EQ(state.tiltDirection, 0);
        } else {
            EXPECT_EQ(state.zoomDirection, 0);
        }
        CameraStop();
        CameraZoomStop();
    }
}

// The VISCA ramp ticks every 300 ms.
INSTANTIATE_TEST_SUITE_P(EverySerialFamily, StopSequenceTest,
                         ::testing::Values(StopFamily{"vc-c4", 2, 150ms},
                                           StopFamily{"visca-0001-0439", 1, 350ms},
                                           StopFamily{"visca-0005-0501", 3, 350ms},
                                           StopFamily{"xor-head", 4, 150ms}, StopFamily{"star-2b", 5, 150ms},
                                           StopFamily{"pelco-d", 10, 150ms}),
                         [](const ::testing::TestParamInfo<StopFamily>& info) {
                             std::string name = info.param.model;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// CameraStatus and CameraGetStatus: a family that reports its power answers the power query; the
// two heads whose protocols have none are ready once their drivers are, and not before (a silent
// head is never ready). Camera 3's head never answers.
TEST_F(SerialFamiliesExportTest, StatusIsReadyForFamiliesWithoutAPowerStatusOnceTheirDriverIs) {
    Add(1, "xor-head");
    Add(2, "star-2b");
    Add(3, "xor-head").SetFault(camsim::Fault::kSilent);
    Add(4, "visca-0001-0439");
    Add(5, "visca-0001-0439").SetFault(camsim::Fault::kSilent);
    for (auto [slot, type] : {std::pair{1, 4}, {2, 5}, {3, 4}, {4, 1}, {5, 1}}) Configure(slot, type);
    folder_.Set("Ptzlink", "Total", "5");
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
    const _CAMERA_RETURN expected[] = {CAMERA_OK, CAMERA_OK, CAMERA_NOT_SELECTED, CAMERA_OK,
                                       CAMERA_NOT_SELECTED};
    for (int ordinal = 0; ordinal < 5; ++ordinal) {
        SCOPED_TRACE("ordinal " + std::to_string(ordinal));
        CameraSelCam(ordinal);
        if (expected[ordinal] == CAMERA_OK) {
            EXPECT_TRUE(Eventually([] { return CameraStatus() == CAMERA_OK; }));
            EXPECT_NE(CameraGetAbility(), 0);
            if (ordinal < 2) {
                // Nothing answered the status: the shared result still says "not ready", so a
                // command the head refuses shows as refused.
                EXPECT_EQ(CameraHome(), CAMERA_NOT_READY);
                EXPECT_EQ(CameraStop(), CAMERA_OK);
            }
        } else {
            EXPECT_EQ(CameraStatus(), expected[ordinal]) << "the silent camera's driver was discarded";
        }
        EXPECT_EQ(CameraGetStatus(ordinal), expected[ordinal]);
    }
}

// True while the library's timer thread (named "ptz-timers") exists in this process.
bool TimerThreadRuns() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "ptz-timers") return true;
    }
    return false;
}

// The VISCA speed ramp runs on the library's timer thread. The thread ends with CameraUninit (not
// only when the library is unloaded) and comes back with the next session's first timer.
TEST_F(SerialFamiliesExportTest, TheTimerThreadEndsWithCameraUninitAndReturnsWithTheNextSession) {
    Add(1, "visca-0001-0439");
    Configure(1, 1);
    folder_.Set("Ptzlink", "Total", "1");
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
        SelectReady(0);
        ASSERT_EQ(CameraRight(), CAMERA_OK);
        EXPECT_TRUE(Eventually(TimerThreadRuns)) << "the ramp's timer runs on it";
        ASSERT_EQ(CameraStop(), CAMERA_OK);
        EXPECT_EQ(CameraUninit(), CAMERA_NOT_SELECTED);
        EXPECT_FALSE(TimerThreadRuns());
    }
}

// Every export with hostile arguments on every serial family: null pointers, the ends of the int
// range and the values around the percent and pixel scales. Nothing may crash or overflow (the
// sanitizer stage halts on either), and every driver stays ready.
TEST_F(SerialFamiliesExportTest, HostileArgumentsOnEveryFamilyLeaveEveryDriverReady) {
    const char* models[] = {"vc-c4", "visca-0001-0439", "visca-0005-0501", "xor-head", "star-2b", "pelco-d"};
    const int types[] = {2, 1, 3, 4, 5, 10};
    for (int i = 0; i < 6; ++i) {
        Add(i + 1, models[i]);
        Configure(i + 1, types[i]);
    }
    folder_.Set("Ptzlink", "Total", "6");
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
    const int values[] = {INT_MIN, INT_MIN + 1, -65536, -101,  -1,    0,     1,           99,
                          100,     101,         176,    28672, 65535, 65536, INT_MAX - 1, INT_MAX};
    for (int ordinal : {INT_MIN, -1, 6, INT_MAX}) {
        EXPECT_NE(CameraGetStatus(ordinal), CAMERA_OK) << ordinal;
        EXPECT_NE(CameraSelCam(ordinal), CAMERA_OK) << ordinal;
    }
    for (int ordinal = 0; ordinal < 6; ++ordinal) {
        SCOPED_TRACE(models[ordinal]);
        SelectReady(ordinal);
        CameraGetPowerStatus(nullptr);
        CameraGetPos(nullptr, nullptr, nullptr);
        CameraImageIn(nullptr, nullptr, nullptr, nullptr, nullptr);
        for (int v : values) {
            CameraUp(v);
            CameraSpeedDown(v);
            CameraSpeedLeft(v);
            CameraSpeedRight(v);
            CameraStepZoom(v);
            CameraStepMove(v, v);
            CameraStepMove(v, v == INT_MIN ? INT_MAX : -v);
            CameraSetPos(v, v, v);
        }
        CameraStop();
        EXPECT_NE(CameraGetAbility(), 0) << "the driver is still there and ready";
    }
}

// A Canon camera that acknowledges the home move but never sends its done notice: the worker
// waits for the notice for up to 5000 polls, but CameraUninit cuts that wait short.
TEST_F(SerialFamiliesExportTest, UninitEndsAWaitForANoticeThatNeverComes) {
    camsim::SimulatedCamera& canon = Add(1, "vc-c4");
    Configure(1, 2);
    folder_.Set("Ptzlink", "Total", "1");
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
    SelectReady(0);
    canon.WaitForQuiet(150ms, 5s);
    canon.SetReplyShaper([](const camsim::Bytes&, size_t index) { return index == 0 ? 0 : -1; });
    canon.ClearFrames();
    ASSERT_EQ(CameraHome(), CAMERA_OK);
    canon.WaitForFrames(3, 5s);  // control, notices on, home: the worker now waits for the notice
    canon.WaitForQuiet(150ms, 5s);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CameraUninit(), CAMERA_NOT_SELECTED);
    const auto took = std::chrono::steady_clock::now() - start;
    // The 200 ms pause of CameraUninit and the exchanges that follow, far from the notice's 5 s.
    EXPECT_LT(took, 2s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    std::printf("CameraUninit during a withheld notice: %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

}  // namespace
}  // namespace ptz
