// The closed tracking loop through the exported functions: a simulated camera renders its view of
// a scene with a face well off the picture centre, the frames go into CameraImageIn (the real
// detector), the moves reach the camera over its pseudo-terminal, and the face must end up inside
// the dead zone. Each test runs in a process of its own, so the library's tracker starts afresh.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "FrameMarks.h"
#include "Ptzlink.h"
#include "TrackingLoop.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace showcase {
namespace {

camsim::SceneImage LoadFace() {
    return ReadPicture(std::string(PTZ_SCENES_DIR) + "/face.png");
}

struct LoopCase {
    const char* model;
    int typeCode;
    int faceDx, faceDy;  // face centre from the scene centre, in scene pixels (y down)

    friend void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.model; }
};

class TrackingLoopTest : public ::testing::TestWithParam<LoopCase> {};

// The run frame by frame, for the failure message.
std::string Trace(const TrackingRun& run) {
    std::ostringstream out;
    for (const TrackingStep& s : run.steps)
        out << "frame " << s.frame << " result " << s.result << " face (" << s.x << "," << s.y << ")-("
            << s.right << "," << s.bottom << ") truly at (" << s.faceX << "," << s.faceY << ") pan " << s.pan
            << " tilt " << s.tilt << (s.moved ? " MOVE" : "") << "\n";
    return out.str();
}

TEST_P(TrackingLoopTest, FaceEndsInsideTheDeadZone) {
    const LoopCase& c = GetParam();
    camsim::SceneImage face = LoadFace();
    ASSERT_GT(face.width, 0) << "face picture missing";
    const int W = 1056, H = 864;
    const double faceX = W / 2 + c.faceDx, faceY = H / 2 + c.faceDy;
    camsim::SceneImage scene =
        camsim::MakeScene(W, H, face, static_cast<int>(faceX), static_cast<int>(faceY), 80);

    camsim::WorkFolder folder;
    auto camera = camsim::MakeCamera(c.model);
    ASSERT_TRUE(camera && camera->Start());
    folder.MapPort(1, camera->Path());
    auto optics = camsim::OpticsFor(c.model);
    ASSERT_TRUE(optics);
    camsim::SceneCamera view(*camera, *optics, scene);

    folder.Set("Ptzlink", "Total", "1");
    folder.Set("Ptzlink", "CameraDevice1", std::to_string(c.typeCode));
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
    for (int i = 0; i < 4000 && CameraGetAbility() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(CameraGetAbility(), 0) << "the camera never became ready";
    camera->WaitForQuiet(std::chrono::milliseconds(60), std::chrono::seconds(5));

    TrackingRun run = RunTrackingLoop(view, *camera, faceX, faceY, CameraImageIn);
    CameraUninit();

    ASSERT_FALSE(run.steps.empty());
    const TrackingStep& first = run.steps.front();
    EXPECT_GT(std::hypot(first.faceX - 176, first.faceY - 144), 100) << "the face must start well off-centre";
    EXPECT_TRUE(run.Converged()) << c.model << ": " << run.moves << " moves in " << run.steps.size()
                                 << " frames\n"
                                 << Trace(run);
    EXPECT_GE(run.moves, 1);
    // Every move brings the face closer to the centre: a move the wrong way fails here.
    double distance = std::hypot(first.faceX - 176, first.faceY - 144);
    for (const TrackingStep& s : run.steps) {
        double d = std::hypot(s.faceX - 176, s.faceY - 144);
        EXPECT_LE(d, distance + 1.0) << c.model << " frame " << s.frame;
        distance = std::min(distance, d);
    }
    const TrackingStep& last = run.steps.back();
    EXPECT_LT(std::abs(last.faceX - 176), 40 + 15) << c.model;
    EXPECT_LT(std::abs(last.faceY - 144), 40 + 15) << c.model;
    // What was reported is the face, not scenery.
    EXPECT_NEAR((last.x + last.right) / 2.0, last.faceX, 20) << c.model;
    EXPECT_NEAR((last.y + last.bottom) / 2.0, last.faceY, 20) << c.model;
}

INSTANTIATE_TEST_SUITE_P(Families, TrackingLoopTest,
                         ::testing::Values(LoopCase{"vc-c4", 2, 120, -80},
                                           LoopCase{"visca-0001-040e", 1, -110, 70},
                                           LoopCase{"visca-0001-0439", 1, 100, 60}),
                         [](const ::testing::TestParamInfo<LoopCase>& info) {
                             std::string name = info.param.model;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace showcase
