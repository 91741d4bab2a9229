// SceneCamera: the simulated camera's view moves with its pan, tilt and zoom the way the step
// tables say a picture offset turns into camera units.
#include <gtest/gtest.h>

#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/SceneCamera.h"

namespace camsim {
namespace {

// A black scene with one white pixel.
SceneImage Dot(int width, int height, int x, int y) {
    SceneImage s{width, height, std::vector<uint8_t>(static_cast<std::size_t>(width) * height * 3, 0)};
    uint8_t* p = &s.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    p[0] = p[1] = p[2] = 255;
    return s;
}

// The picture pixel (column, top-down row) that holds the white dot, or (-1, -1).
std::pair<int, int> FindDot(const std::vector<uint8_t>& frame) {
    for (int r = 0; r < SceneCamera::kHeight; ++r)
        for (int c = 0; c < SceneCamera::kWidth; ++c)
            if (frame[(static_cast<std::size_t>(SceneCamera::kHeight - 1 - r) * SceneCamera::kWidth + c) *
                      3] == 255)
                return {c, r};
    return {-1, -1};
}

TEST(SceneCamera, TheViewFollowsPanAndTiltInTheTablesUnits) {
    struct Case {
        const char* model;
        int dPan, dTilt;
        int expectColumn, expectRow;  // where the dot at the scene centre + (40, -30) appears
    };
    // Dot 40 px right of and 30 px above the scene centre: at the reference pose it is seen at
    // (176 + 40, 144 - 30). Turning by the table's units for (40, 30) pixels brings it to the centre.
    const Case cases[] = {
        {"vc-c4", 0, 0, 216, 114},
        {"vc-c4", 40, 33, 176, 144},               // 1.00 and 1.10 units per pixel, tilt upwards
        {"visca-0001-040e", 66, 56, 176, 144},     // 1.65 and 1.89 units per pixel
        {"visca-0001-0439", 440, -378, 176, 144},  // 11 and 12.6 hundredths of a degree, tilt downwards
        {"vc-c4", -40, 0, 256, 114},
    };
    SceneImage scene = Dot(800, 600, 440, 270);
    for (const Case& c : cases) {
        auto camera = MakeCamera(c.model);
        ASSERT_TRUE(camera) << c.model;
        auto optics = OpticsFor(c.model);
        ASSERT_TRUE(optics) << c.model;
        SceneCamera view(*camera, *optics, scene);
        CameraState s = camera->State();
        s.pan += c.dPan;
        s.tilt += c.dTilt;
        camera->SetState(s);
        auto [col, row] = FindDot(view.Render());
        EXPECT_NEAR(col, c.expectColumn, 1) << c.model << " " << c.dPan;
        EXPECT_NEAR(row, c.expectRow, 1) << c.model << " " << c.dTilt;
        auto [px, py] = view.ToPicture(440.5, 270.5);
        EXPECT_NEAR(px, col + 0.5, 1.0) << c.model;
        EXPECT_NEAR(py, row + 0.5, 1.0) << c.model;
    }
}

TEST(SceneCamera, ZoomMagnifiesByTheRatioOfTheTableFactors) {
    auto optics = OpticsFor("vc-c4");
    ASSERT_TRUE(optics);
    EXPECT_DOUBLE_EQ(optics->Magnification(0), 1.0);
    EXPECT_NEAR(optics->Magnification(214), 100.0 / 87.0, 1e-9);
    EXPECT_NEAR(optics->Magnification(107), 100.0 / 93.5, 1e-9);
    EXPECT_NEAR(optics->Magnification(2142), 100.0 / 8.0, 1e-9);

    auto camera = MakeCamera("vc-c4");
    SceneImage scene = Dot(800, 600, 430, 300);  // 30 px right of the centre
    SceneCamera view(*camera, *optics, scene);
    CameraState s = camera->State();
    s.zoom = 214;
    camera->SetState(s);
    auto [col, row] = FindDot(view.Render());
    EXPECT_NEAR(col, 176 + 30 * 100.0 / 87.0, 1.5);
    EXPECT_NEAR(row, 144, 1);
}

TEST(SceneCamera, FramesAreBottomUpAndOutsideTheSceneIsGrey) {
    auto camera = MakeCamera("vc-c4");
    SceneImage scene{
        4, 2, {10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}};
    SceneCamera view(*camera, *OpticsFor("vc-c4"), scene);
    std::vector<uint8_t> frame = view.Render();
    ASSERT_EQ(frame.size(), 352u * 288 * 3);
    EXPECT_EQ(frame[0], 128);  // bottom-left corner lies outside the small scene
    // The scene's top row (10, 20, 30) is at picture row 143, stored as bottom-up row 144, in BGR.
    const uint8_t* top = &frame[(static_cast<std::size_t>(288 - 1 - 143) * 352 + 176) * 3];
    EXPECT_EQ(top[0], 30);
    EXPECT_EQ(top[2], 10);
    SceneImage back = FromBottomUpBgr(ToBottomUpBgr(scene), 4, 2);
    EXPECT_EQ(back.rgb, scene.rgb);
}

TEST(SceneCamera, ModelsWithoutStepTablesHaveNoOptics) {
    EXPECT_FALSE(OpticsFor("visca-0001-0402"));
    EXPECT_FALSE(OpticsFor("vc-c50ir"));
}

}  // namespace
}  // namespace camsim
