// The shared library, loaded as an application loads it, against simulated cameras on
// pseudo-terminals: initialisation from a configuration naming the simulated ports, commands
// and position queries per family, the detection scan, and cameras that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/WorkFolder.h"
#include "ptzlink/tools/camsim/tests/LoadedLibrary.h"

namespace camsim {
namespace {

using namespace std::chrono_literals;

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

// True when a frame that starts with `start` has come since the first `from` frames.
bool ReceivedSince(SimulatedCamera& camera, size_t from, const std::vector<uint8_t>& start) {
    const auto frames = camera.Frames();
    for (size_t i = from; i < frames.size(); ++i) {
        const auto& bytes = frames[i].bytes;
        if (bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin()))
            return true;
    }
    return false;
}

class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(lib_.ok()) << dlerror();
        // Every port not given a camera leads nowhere.
        for (int n = 1; n <= 30; ++n) folder_.MapPort(n, folder_.path() + "/absent" + std::to_string(n));
    }
    void TearDown() override { lib_.CameraUninit(); }
    SimulatedCamera& Add(int n, const std::string& model) {
        cameras_.push_back(MakeCamera(model));
        EXPECT_TRUE(cameras_.back()->Start());
        folder_.MapPort(n, cameras_.back()->Path());
        return *cameras_.back();
    }
    // Selects an ordinal and waits until its driver is ready.
    void SelectReady(int ordinal) {
        lib_.CameraSelCam(ordinal);
        ASSERT_TRUE(Eventually([&] { return lib_.CameraGetAbility() == 15; })) << "ordinal " << ordinal;
    }

    testing::LoadedLibrary lib_{PTZLINK_LIBRARY};
    WorkFolder folder_;
    std::vector<std::unique_ptr<SimulatedCamera>> cameras_;
};

TEST_F(EndToEnd, EachFamilyMovesAndReportsItsPosition) {
    SimulatedCamera& canon = Add(1, "vc-c50i");
    SimulatedCamera& sony = Add(2, "visca-0001-0439");
    SimulatedCamera& variant = Add(4, "visca-0005-0501");
    folder_.Set("Ptzlink", "Total", "3");
    folder_.Set("Ptzlink", "CameraDevice1", "2");
    folder_.Set("Ptzlink", "CameraDevice2", "1");
    folder_.Set("Ptzlink", "CameraDevice4", "3");
    ASSERT_EQ(lib_.CameraInit(0), CAMERA_NOT_READY);

    struct Case {
        SimulatedCamera& camera;
        int pan, tilt, zoom;
        std::vector<uint8_t> leftFrame;
        std::vector<uint8_t> setPosEnd;  // the start of the last frame that a position move sends
    } cases[] = {
        {canon,
         0x8100,
         0x7F00,
         900,
         {0xFF, 0x30, 0x30, 0x00, 0x60, 0x32, 0x30, 0xEF},
         {0xFF, 0x30, 0x30, 0x00, 0x90, 0x31, 0xEF}},
        {sony,
         12000,
         3000,
         4000,
         {0x81, 0x01, 0x06, 0x01, 0x01, 0x01, 0x01, 0x03, 0xFF},
         {0x81, 0x01, 0x06, 0x02}},
        {variant,
         1000,
         500,
         2000,
         {0x81, 0x01, 0x06, 0x01, 0x01, 0x01, 0x01, 0x03, 0xFF},
         {0x81, 0x01, 0x06, 0x02}},
    };
    for (int ordinal = 0; ordinal < 3; ++ordinal) {
        SCOPED_TRACE(ordinal);
        const Case& c = cases[ordinal];
        SelectReady(ordinal);
        c.camera.WaitForQuiet(100ms, 5s);
        c.camera.ClearFrames();
        EXPECT_EQ(lib_.CameraLeft(), CAMERA_OK);
        EXPECT_TRUE(Eventually([&] {
            for (const auto& f : c.camera.Frames())
                if (f.bytes == c.leftFrame) return true;
            return false;
        }));
        const size_t beforeStop = c.camera.Frames().size();
        EXPECT_EQ(lib_.CameraStop(), CAMERA_OK);
        ASSERT_TRUE(Eventually([&] { return c.camera.State().panDirection == 0; }));
        if (&c.camera == &canon) {  // the stop ends with the end of control, answered like the move
            ASSERT_TRUE(Eventually([&] { return ReceivedSince(c.camera, beforeStop, c.setPosEnd); }));
        }
        c.camera.WaitForQuiet(150ms, 5s);  // the stop has ended before the next command
        const size_t before = c.camera.Frames().size();
        EXPECT_EQ(lib_.CameraSetPos(c.pan, c.tilt, c.zoom), CAMERA_OK);
        ASSERT_TRUE(
            Eventually([&] { return c.camera.State().zoom == c.zoom && c.camera.State().pan == c.pan; }));
        // The move has ended once its last frame has come: the worker holds the line until that
        // frame is answered, so the position query that follows cannot run into the move.
        ASSERT_TRUE(Eventually([&] { return ReceivedSince(c.camera, before, c.setPosEnd); }));
        int pan = -1, tilt = -1;
        unsigned short zoom = 0;
        ASSERT_EQ(lib_.CameraGetPos(&pan, &tilt, &zoom), CAMERA_OK);
        EXPECT_EQ(pan, c.pan);
        EXPECT_EQ(tilt, c.tilt);
        EXPECT_EQ(zoom, c.zoom);
    }
    // The variant accepts a step move and sends nothing.
    variant.WaitForQuiet(100ms, 5s);
    variant.ClearFrames();
    EXPECT_EQ(lib_.CameraStepMove(40, 40), CAMERA_OK);
    EXPECT_TRUE(variant.WaitForQuiet(200ms, 5s).empty());
}

TEST_F(EndToEnd, DetectionFindsEachFamilyAndWritesTheConfiguration) {
    Add(1, "vc-c4");
    Add(2, "visca-0001-0402");
    Add(3, "visca-0005-0501");
    Add(4, "visca-0001-0439").SetFault(Fault::kSilent);
    // Port 5 leads nowhere; "Total" is missing, so CameraInit scans.
    ASSERT_EQ(lib_.CameraInit(0), CAMERA_NOT_READY);
    const std::string ini = folder_.IniText();
    for (const char* line : {"CameraDevice1=2", "CameraDevice2=1", "CameraDevice3=3", "CameraDevice4=0",
                             "CameraDevice5=0", "CameraDevice30=0", "Total=3"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
    // The cameras found were then opened: ordinal 2 is the variant.
    SelectReady(2);
    EXPECT_EQ(lib_.CameraStatus(), CAMERA_OK);
}

TEST_F(EndToEnd, FailingCamerasNeverHangTheLibrary) {
    SimulatedCamera& silent = Add(1, "visca-0001-0439");
    SimulatedCamera& canon = Add(2, "vc-c4");
    SimulatedCamera& sony = Add(3, "visca-0001-0439");
    silent.SetFault(Fault::kSilent);
    folder_.Set("Ptzlink", "Total", "3");
    folder_.Set("Ptzlink", "CameraDevice1", "1");
    folder_.Set("Ptzlink", "CameraDevice2", "2");
    folder_.Set("Ptzlink", "CameraDevice3", "1");
    ASSERT_EQ(lib_.CameraInit(0), CAMERA_NOT_READY);
    // The silent camera's driver was discarded: its ordinal has no camera.
    EXPECT_EQ(lib_.CameraSelCam(0), CAMERA_NOT_READY);
    EXPECT_EQ(lib_.CameraLeft(), CAMERA_NOT_SELECTED);

    for (int ordinal : {1, 2}) {
        SelectReady(ordinal);
        SimulatedCamera& camera = ordinal == 1 ? canon : sony;
        camera.SetFault(Fault::kGarbage);
        auto start = std::chrono::steady_clock::now();
        lib_.CameraHome();
        int pan, tilt;
        unsigned short zoom;
        EXPECT_NE(lib_.CameraGetPos(&pan, &tilt, &zoom), CAMERA_NOT_SELECTED);
        camera.SetFault(Fault::kVanish);
        lib_.CameraUp();
        lib_.CameraStop();
        lib_.CameraGetPos(&pan, &tilt, &zoom);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
    }
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(lib_.CameraUninit(), CAMERA_NOT_SELECTED);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 7s);
}

}  // namespace
}  // namespace camsim
