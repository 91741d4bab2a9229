// Locate along the line of sight: camera on and off, clip distances, aperture and pixel range.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "velahost/HostSession.h"
#include "velahost/Locate.h"
#include "velahost/ViewManager.h"
#include "velahost/XenView.h"

namespace {

// Two walls across the y axis (at y 5 m and 8 m), a thin wire 120 units beside the x = 0 line.
const char* kScene = R"({
  "units": {"uorPerMeter": 1000, "metric": true},
  "elements": [
    {"type": "box", "name": "near wall", "min": [-5000, 5000, 0], "max": [5000, 5200, 3000]},
    {"type": "box", "name": "far wall", "min": [-5000, 8000, 0], "max": [5000, 8200, 3000]},
    {"type": "lineString", "name": "wire", "points": [[120, 2000, -1000], [120, 2000, 4000]]}
  ]})";

class LocateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        velahost::ResetSession();
        path = std::filesystem::temp_directory_path() / ("locate-" + std::to_string(::getpid()) + ".json");
        std::ofstream(path) << kScene;
        std::string error;
        ASSERT_EQ(velahost::LoadScene(path.string(), &error), XEN_SUCCESS) << error;
        std::filesystem::remove(path);
    }
    // Looks along +y from (0, 0, 1500); the window is 10 m wide at the target 10 m ahead.
    void Aim(bool cameraOn, double front, double back) {
        DPoint3d eye{0, 0, 1500}, target{0, 10000, 1500};
        DVec3d up{0, 0, 1};
        DRange2d window{{-5000, -3750}, {5000, 3750}};
        ASSERT_EQ(xenView_setDisplayControl(XEN_DISPLAY_CAMERA, 0, cameraOn), XEN_SUCCESS);
        ASSERT_EQ(
            xenView_setCameraParameters(&eye, &target, &up, nullptr, nullptr, &window, &front, &back, 0),
            XEN_SUCCESS);
    }
    StatusInt Hit(const DPoint3d& p, int aperture, DPoint3d* hit, const PixelRange* range = nullptr) {
        return ILocateElements::GetManager().LocateNearestHit(
            hit, &p, IViewManager::GetManager().GetViewport(0), aperture, range);
    }
    std::filesystem::path path;
};

TEST_F(LocateTest, NearestHitAlongTheLineOfSightHonoursProjectionAndClipping) {
    struct Case {
        bool cameraOn;
        double front, back;
        bool frontClipOff, backClipOff;
        DPoint3d through;
        bool expectHit;
        double expectY;
    };
    const Case cases[] = {
        {true, 100, 30000, false, false, {0, 1000, 1500}, true, 5000},
        {false, 0, 30000, false, false, {0, 1000, 1500}, true, 5000},
        // A camera ray through an off-centre point keeps its slope: it meets the wall higher up.
        {true, 100, 30000, false, false, {0, 1000, 1600}, true, 5000},
        {true, 100, 4000, false, false, {0, 1000, 1500}, false, 0},       // the wall is beyond the back plane
        {true, 100, 4000, false, true, {0, 1000, 1500}, true, 5000},      // ... unless back clipping is off
        {false, 6000, 30000, false, false, {0, 1000, 1500}, true, 8000},  // the near wall is before the front
                                                                          // plane
        {false, 6000, 30000, true, false, {0, 1000, 1500}, true, 5000},
        {true, 100, 30000, false, false, {0, 1000, 9000}, false, 0},  // looking over the walls
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "camera " << c.cameraOn << " front " << c.front << " back " << c.back);
        Aim(c.cameraOn, c.front, c.back);
        xenView_setDisplayControl(XEN_DISPLAY_FRONTCLIP_OFF, 0, c.frontClipOff);
        xenView_setDisplayControl(XEN_DISPLAY_BACKCLIP_OFF, 0, c.backClipOff);
        DPoint3d hit{};
        StatusInt s = Hit(c.through, 2, &hit);
        ASSERT_EQ(s == XEN_SUCCESS, c.expectHit);
        if (!c.expectHit) continue;
        EXPECT_NEAR(hit.y, c.expectY, 1e-6);
        double expectZ = c.cameraOn ? 1500 + (c.through.z - 1500) * c.expectY / 1000 : c.through.z;
        EXPECT_NEAR(hit.z, expectZ, 1e-6);
    }
}

TEST_F(LocateTest, ApertureAndPixelRangeDecideThinElements) {
    // Parallel view: 10 m over 400 pixels, 25 units per pixel; the wire is 4.8 pixels right of the centre.
    Aim(false, 0, 30000);
    DPoint3d hit;
    DPoint3d centre{0, 1000, 1500};
    ASSERT_EQ(Hit(centre, 2, &hit), XEN_SUCCESS);
    EXPECT_NEAR(hit.y, 5000, 1e-6);  // a small aperture misses the wire and finds the wall
    ASSERT_EQ(Hit(centre, 6, &hit), XEN_SUCCESS);
    EXPECT_NEAR(hit.y, 2000, 1e-6);  // a wide one catches it in front of the wall
    ScreenRect rect;
    xenWindow_contentRectGetGlobal(&rect, xenWindow_viewWindowGet(0));
    int middle = (rect.left + rect.right) / 2;
    PixelRange left{middle - 3, middle};
    ASSERT_EQ(Hit(centre, 6, &hit, &left), XEN_SUCCESS);
    EXPECT_NEAR(hit.y, 5000, 1e-6);  // the wire lies outside the allowed columns
    PixelRange away{rect.left, rect.left + 10};
    EXPECT_EQ(Hit(centre, 6, &hit, &away), XEN_ERROR);
    // No viewport (view not open) and no point: refused.
    EXPECT_EQ(ILocateElements::GetManager().LocateNearestHit(&hit, &centre, nullptr, 2, nullptr), XEN_ERROR);
}

TEST_F(LocateTest, InteractivePickRunsTheFilterFrontToBack) {
    Aim(true, 100, 30000);
    xenLocate_init();
    // Refuse the wire and the near wall: the far wall is accepted.
    xenLocate_setFunction(4, [](ElementId id, ModelRefP, char* why) {
        if (id == 3 || id == 1) {
            std::snprintf(why, 256, "%s", "closed");
            return 0;
        }
        return 2;
    });
    int reason = -1;
    char explanation[256];
    DPoint3d p{120, 1000, 1500};
    HitPath* path = ILocateElements::GetManager().DoLocateHitPath(&reason, explanation, 1, &p, 0, 0);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(xenDisplayPath_getCursorElem(path), 2u);
    DPoint3d projected;
    ASSERT_EQ(xenLocate_getProjectedPoint(&projected), XEN_SUCCESS);
    EXPECT_NEAR(projected.y, 8000, 1e-6);
    xenLocate_setFunction(4, [](ElementId, ModelRefP, char* why) {
        std::snprintf(why, 256, "%s", "nothing wanted");
        return 0;
    });
    EXPECT_EQ(ILocateElements::GetManager().DoLocateHitPath(&reason, explanation, 1, &p, 0, 0), nullptr);
    EXPECT_STREQ(explanation, "nothing wanted");
    xenLocate_init();
}

}  // namespace
