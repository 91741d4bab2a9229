// The closed tracking loop: a simulated camera renders its view of a scene with a face well off
// the picture centre, the frames go through the face tracker with the real detector, the moves go
// to the camera over its pseudo-terminal, and the face must end up inside the dead zone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "GreyImage.h"
#include "TrackingLoop.h"
#include "ptzlink/drivers/CanonVccDriver.h"
#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/drivers/ViscaDriver.h"
#include "ptzlink/face/FaceTracker.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace showcase {
namespace {

camsim::SceneImage LoadFace() {
    camsim::SceneImage face;
    face.rgb = facekit::LoadRgb(std::string(PTZ_SCENES_DIR) + "/face.png", face.width, face.height);
    return face;
}

struct LoopCase {
    const char* model;
    int typeCode;
    int faceDx, faceDy;  // face centre from the scene centre, in scene pixels (y down)

    friend void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.model; }
};

class TrackingLoopTest : public ::testing::TestWithParam<LoopCase> {};

std::unique_ptr<ptz::CameraDriver> MakeDriver(int typeCode) {
    if (typeCode == 2) return std::make_unique<ptz::CanonVccDriver>();
    return std::make_unique<ptz::ViscaDriver>();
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

    auto driver = MakeDriver(c.typeCode);
    ASSERT_TRUE(ptz::DriverState::IsPresent(driver->Open(1)));
    for (int i = 0; i < 2000 && driver->GetState() != ptz::DriverState::Ready; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(driver->GetState(), ptz::DriverState::Ready);
    camera->WaitForQuiet(std::chrono::milliseconds(60), std::chrono::seconds(5));

    ptz::FaceTracker tracker;
    auto detector = ptz::MakeTrackingDetector();
    ASSERT_TRUE(detector);
    auto imageIn = [&](unsigned char* image, int* x, int* y, int* r, int* b) {
        return tracker.ImageIn(detector.get(), image, x, y, r, b,
                               [&](int dx, int dy) { driver->StepMove(dx, dy); });
    };
    TrackingRun run =
        RunTrackingLoop(view, *camera, faceX, faceY, imageIn, [&] { return tracker.MovesIssued(); });

    ASSERT_FALSE(run.steps.empty());
    const TrackingStep& first = run.steps.front();
    EXPECT_GT(std::hypot(first.faceX - 176, first.faceY - 144), 100) << "the face must start well off-centre";
    EXPECT_TRUE(run.Converged()) << c.model << ": " << run.moves << " moves in " << run.steps.size()
                                 << " frames";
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
