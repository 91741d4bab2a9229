// A camera copied into the published settings record, and the lens values of its view refreshed
// for the tool settings dialog.
#include <cmath>

#include "camera/Camera.h"
#include "camera/PublishCamera.h"
#include "camera/tests/HostViewsFixture.h"
#include "state/GuiItemsData.h"
#include "velahost/XenDialog.h"
#include "velahost/XenState.h"

namespace {

constexpr double kDeg = 180.0 / M_PI;

class PublishCameraTest : public HostViewsFixture {
  protected:
    // The base set-up runs first because SetPerspective needs the empty model and the open views.
    // Both shared records are then replaced, so nothing a previous test published can satisfy an
    // expectation. The camera read from view 0 has its eye at the origin, its target 10 units
    // along x, a window of half size 4 by 3 and clip planes at 1 and 50; the expected numbers
    // below derive from these.
    void SetUp() override {
        HostViewsFixture::SetUp();
        g_guiItemsData() = GuiItemsData{};
        *xnDialogStateP = DialogState{};
        SetPerspective(0, {0, 0, 0}, {10, 0, 0}, {0, 0, 1}, {{-4, -3}, {4, 3}}, 1, 50);
        ASSERT_EQ(camera.ReadFromView(0), 0);
    }
    static void ShowToolSettings() { xenWindow_show(xenDialog_getWindow(xenToolSettings_get())); }
    Camera camera;
};

TEST_F(PublishCameraTest, CopiesTheCameraAndItsLens) {
    camera.SetRoll(20);
    // With false the settings record is filled but the dialog's own lens values stay as SetUp left
    // them, which the last check of this block proves.
    PublishCamera(&camera, false);
    const GuiItemsData& d = g_guiItemsData();
    ExpectNear(d.eye, camera.eye, 0, "eye");
    ExpectNear(d.focus, camera.focus, 0, "focus");
    EXPECT_EQ(d.projection, Centered);
    EXPECT_NEAR(d.focusDistance, 10, 1e-12);
    EXPECT_EQ(d.roll, camera.roll);
    EXPECT_EQ(d.heading, camera.heading);
    EXPECT_EQ(d.pitch, camera.pitch);
    EXPECT_EQ(d.shiftHeading, camera.shiftHeading);
    EXPECT_EQ(d.shiftPitch, camera.shiftPitch);
    EXPECT_EQ(d.halfWidth, 4);
    EXPECT_EQ(d.halfHeight, 3);
    EXPECT_NEAR(d.frontDistance, 1, 1e-12);
    // Clip fractions are relative to the eye to target distance: 1 / 10 = 0.1 here and 50 / 10 = 5
    // for the back plane.
    EXPECT_NEAR(d.frontFraction, 0.1, 1e-12);
    EXPECT_NEAR(d.backDistance, 50, 1e-12);
    EXPECT_NEAR(d.backFraction, 5, 1e-12);
    // A half width of 4 seen from 10 units gives 2 * atan(0.4), about 43.6 degrees.
    EXPECT_NEAR(d.lensAngle, 2 * std::atan2(4.0, 10.0) * kDeg, 1e-12);
    EXPECT_NEAR(d.verticalLensAngle, 2 * std::atan2(3.0, 10.0) * kDeg, 1e-12);
    EXPECT_NEAR(d.aspect, 4.0 / 3.0, 1e-12);
    EXPECT_EQ(xnDialogStateP->lensAngle, 0.0) << "no dialog synchronisation asked for";

    // A marker that any write to the record would replace.
    g_guiItemsData().eye = {9, 9, 9};
    PublishCamera(nullptr, true);
    ExpectNear(g_guiItemsData().eye, {9, 9, 9}, 0, "null camera");
}

TEST_F(PublishCameraTest, SynchronisingRefreshesTheLensOfTheView) {
    ShowToolSettings();
    double angle = 0, length = 0;
    ASSERT_EQ(xenView_getCamera(&angle, &length, 0), XEN_SUCCESS);
    // A marker again: while the view's camera is on, publishing must leave the chosen lens kind
    // alone.
    xnDialogStateP->lensKind = 5;
    PublishCamera(&camera, true);
    EXPECT_NEAR(xnDialogStateP->lensAngle, angle * kDeg, 1e-9) << "degrees";
    // The lens length on the 42.4 unit frame, not the host's focal (target) distance.
    EXPECT_NEAR(xnDialogStateP->lensLength, 21.2 / std::tan(angle / 2), 1e-9);
    EXPECT_EQ(xnDialogStateP->lensKind, 5);

    // Camera off: the normal standard lens.
    SetParallel(0, {0, 0, 0}, {10, 0, 0}, {0, 0, 1}, {{-4, -3}, {4, 3}}, 0, 50);
    // The Camera object is not read again after the view turned parallel, so the expected standard
    // lens can only follow from the state of the view.
    ASSERT_EQ(xenView_getStandardCameraLens(&angle, &length, 3), XEN_SUCCESS);
    PublishCamera(&camera, true);
    EXPECT_EQ(xnDialogStateP->lensKind, 3);
    EXPECT_NEAR(xnDialogStateP->lensAngle, angle * kDeg, 1e-9);
    EXPECT_EQ(xnDialogStateP->lensLength, length);
}

}  // namespace
