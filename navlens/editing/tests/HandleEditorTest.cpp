// The handle editor's display and picking on the sample building: the handle lists, which handles
// are shown and picked where, the rings' place, size and colour, and the tool tip.
#include <cmath>
#include <cstdio>
#include <string>

#include "EditingSession.h"
#include "camera/ProjectionKind.h"
#include "camera/VectorOps.h"
#include "editing/CameraViewMonitor.h"
#include "state/GuiItemsData.h"
#include "velahost/ViewManager.h"
#include "velahost/XenState.h"
#include "velahost/XenView.h"

using namespace navlens_vec;

namespace {

class HandleEditorTest : public EditingSession {
  protected:
    // Moves the cursor onto a design point of a view and returns the handle then hovered.
    int HoverAt(int view, const DPoint3d& p) {
        auto [x, y] = Pixel(view, p);
        velahost::Motion(view, x, y, 0);
        return handleEditor().hoveredHandle;
    }
    // Whether the last render shows, at one of the 3 x 3 pixels around a design point, a colour
    // whose channel `channel` (0 red, 1 green, 2 blue) is strong and whose other two are weak
    // (transient lines are blended a little with what lies below).
    bool ChannelNear(int view, const DPoint3d& p, int channel) {
        auto [x, y] = Pixel(view, p);
        std::string seen;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const uint32_t c = velahost::PixelAt(view, x + dx, y + dy);
                bool match = true;
                for (int k = 0; k < 3; ++k) {
                    const uint32_t v = (c >> (8 * k)) & 0xFF;
                    match = match && (k == channel ? v >= 0xC0 : v <= 0x50);
                }
                if (match) return true;
                char t[16];
                std::snprintf(t, sizeof(t), " %08X", c);
                seen += t;
            }
        ADD_FAILURE() << "around " << x << ", " << y << ":" << seen;
        return false;
    }
};

TEST_F(HandleEditorTest, HandleListsHoldAllTenOrTheBasicThreeAndNothingWithoutACamera) {
    handleEditor().camera = nullptr;
    handleEditor().SetAllHandles();
    EXPECT_TRUE(handleEditor().handles.empty());
    handleEditor().SetBasicHandles();
    EXPECT_TRUE(handleEditor().handles.empty());

    handleEditor().camera = &activeCamera();
    handleEditor().SetAllHandles();
    EXPECT_EQ(handleEditor().handles,
              (std::vector<CameraHandle>{Eye, Focus, ShiftPoint, Middle, WindowCorner, FrontClip, BackClip,
                                         PitchRing, HeadingRing, RollRing}));
    handleEditor().SetBasicHandles();
    EXPECT_EQ(handleEditor().handles, (std::vector<CameraHandle>{Eye, Focus, Middle}));
}

TEST_F(HandleEditorTest, PointHandlesArePickedInOtherViewsOnlyAndTheFirstInListOrderWins) {
    EditView(kCorridor);
    SetClip(kCorridor, 2000.0, 15000.0);  // front clip handle at x 3500, back clip at x 16500
    struct Case {
        int handle;
        int view;
        int expected;
    };
    const Case cases[] = {
        {Eye, kPlan, Eye},
        {Focus, kPlan, Focus},
        {Middle, kPlan, Middle},
        {WindowCorner, kPlan, WindowCorner},
        {FrontClip, kPlan, FrontClip},
        {BackClip, kPlan, BackClip},
        {Eye, kOblique, Eye},
        {Focus, kOverview, Focus},
        {Middle, kCorridor, 0},  // the camera view itself: nothing is picked
        {Focus, kCorridor, 0},
    };
    for (const Case& c : cases) {
        velahost::Motion(kPlan, 5, 5, 0);  // away from every handle first
        EXPECT_EQ(HoverAt(c.view, HandlePoint(c.handle)), c.expected)
            << "handle " << c.handle << " view " << c.view;
    }
    // At the default front distance of 100 the front clip handle lies under the eye's sprite: the
    // eye comes first in the list and wins.
    SetClip(kCorridor, 100.0, 15000.0);
    EXPECT_EQ(HoverAt(kPlan, HandlePoint(FrontClip)), Eye);
}

TEST_F(HandleEditorTest, ShiftPointOnlyForOffAxisAndClipHandlesFollowTheCameraViewsDisplayControls) {
    EditView(kCorridor);
    SetClip(kCorridor, 2000.0, 15000.0);
    activeCamera().shiftPoint = Offset(activeCamera().focus, Vec(0, 0, 1), 3000.0);
    const DPoint3d shift = activeCamera().shiftPoint;
    EXPECT_EQ(HoverAt(kOblique, shift), 0) << "a centred camera shows no shift point";
    activeCamera().projectionKind = OffAxis;
    velahost::Motion(kOblique, 5, 5, 0);
    EXPECT_EQ(HoverAt(kOblique, shift), ShiftPoint);
    activeCamera().projectionKind = Centered;

    struct Case {
        int control;
        int hidden;
        int shown;
    };
    for (const Case& c : {Case{XEN_DISPLAY_FRONTCLIP_OFF, FrontClip, BackClip},
                          Case{XEN_DISPLAY_BACKCLIP_OFF, BackClip, FrontClip}}) {
        ASSERT_EQ(xenView_setDisplayControl(c.control, kCorridor, 1), XEN_SUCCESS);
        velahost::Motion(kPlan, 5, 5, 0);
        EXPECT_NE(HoverAt(kPlan, HandlePoint(c.hidden)), c.hidden) << "control " << c.control;
        velahost::Motion(kPlan, 5, 5, 0);
        EXPECT_EQ(HoverAt(kPlan, HandlePoint(c.shown)), c.shown) << "control " << c.control;
        ASSERT_EQ(xenView_setDisplayControl(c.control, kCorridor, 0), XEN_SUCCESS);
    }
}

TEST_F(HandleEditorTest, RingsLieAroundTheEyeOrTheFocusWithTheEyeFocusRadiusInTheirColours) {
    struct Case {
        bool aboutFocus;
        DVec3d direction;  // in the corridor camera's axes: forward +x, right -y, up +z
        int ring;
        int channel;  // 0 red, 1 green, 2 blue
    };
    const double s = std::sqrt(0.5);
    const Case cases[] = {
        {false, Vec(s, 0, s), PitchRing, 0},     // forward and up: red
        {false, Vec(s, -s, 0), HeadingRing, 1},  // right and forward: green
        {false, Vec(0, -s, s), RollRing, 2},     // up and right: blue
        {true, Vec(-s, 0, s), PitchRing, 0},    {true, Vec(-s, s, 0), HeadingRing, 1},
        {true, Vec(0, s, -s), RollRing, 2},
    };
    EditView(kCorridor);
    const double radius = Distance(activeCamera().eye, activeCamera().focus);
    for (const Case& c : cases) {
        SetFlags(c.aboutFocus ? GuiFlags::kRotateAboutFocus : 0);
        DPoint3d centre = c.aboutFocus ? activeCamera().focus : activeCamera().eye;
        DPoint3d onRing = Offset(centre, c.direction, radius);
        velahost::Motion(kOblique, 5, 5, 0);
        IViewManager::GetManager().RefreshAll(true);
        EXPECT_TRUE(ChannelNear(kOblique, onRing, c.channel))
            << "ring " << c.ring << " about focus " << c.aboutFocus;
        EXPECT_EQ(HoverAt(kOblique, onRing), c.ring) << "about focus " << c.aboutFocus;
        // Half a radius further out is not on the ring.
        velahost::Motion(kOblique, 5, 5, 0);
        EXPECT_EQ(HoverAt(kOblique, Offset(centre, c.direction, radius * 1.5)), 0);
    }
}

TEST_F(HandleEditorTest, HoveredHandleIsDrawnWithTheHiliteSprite) {
    EditView(kCorridor);
    const DPoint3d eye = HandlePoint(Eye);
    IViewManager::GetManager().RefreshAll(true);
    auto [cx, cy] = Pixel(kPlan, eye);
    const int x = cx + 3, y = cy - 3;  // inside the sprite, off the rings that cross at the eye
    const uint32_t plain = velahost::PixelAt(kPlan, x, y);
    ASSERT_EQ(HoverAt(kPlan, eye), Eye);
    IViewManager::GetManager().RefreshAll(true);
    EXPECT_NE(velahost::PixelAt(kPlan, x, y), plain);
    velahost::Motion(kPlan, 5, 5, 0);
    IViewManager::GetManager().RefreshAll(true);
    EXPECT_EQ(velahost::PixelAt(kPlan, x, y), plain);
}

TEST_F(HandleEditorTest, ToolTipShowsTheHandleNameAfterTheRestDelayAndMotionHidesIt) {
    EditView(kCorridor);
    ASSERT_EQ(HoverAt(kPlan, HandlePoint(Focus)), Focus);
    velahost::ClearMessages();
    auto [x, y] = Pixel(kPlan, HandlePoint(Focus));
    userPrefsP->toolTipDelay = 4;  // shown at the third no-motion notification
    handleEditor().restCount = 0;
    OrbButtonEvent event = OrbTool::GetCurrentButtonEvent();
    handleEditor().OnModelNoMotion(event);
    handleEditor().OnModelNoMotion(event);
    EXPECT_EQ(CountMessages("tooltip", "Focus"), 0);
    EXPECT_EQ(IViewManager::GetManager().GetToolTipOwner(), nullptr);
    handleEditor().OnModelNoMotion(event);
    EXPECT_EQ(CountMessages("tooltip", "Focus"), 1);
    EXPECT_EQ(IViewManager::GetManager().GetToolTipOwner(), &handleEditor());
    velahost::Motion(kPlan, x + 1, y, 0);
    EXPECT_EQ(IViewManager::GetManager().GetToolTipOwner(), nullptr);
    EXPECT_EQ(handleEditor().restCount, 0);
    // Resting in the host with its own delay shows it again.
    userPrefsP->toolTipDelay = 3;
    velahost::Rest(kPlan, x, y, 400);
    EXPECT_EQ(CountMessages("tooltip", "Focus"), 2);
}

// A context of a draw pass with a chosen purpose.
class PurposeContext : public ViewContext {
  public:
    PurposeContext(Viewport* vp, int purpose) : vp_(vp), purpose_(purpose) {}
    int GetDrawPurpose() const override { return purpose_; }
    Viewport* GetViewport() const override { return vp_; }
    IViewDraw* GetIViewDraw() override { return vp_->GetIViewDraw(); }

  private:
    Viewport* vp_;
    int purpose_;
};

TEST_F(HandleEditorTest, MonitorDrawsTheGlyphOnlyInTheNormalPassAndReadsBackOnlyTheCameraView) {
    EditView(kCorridor);
    Viewport* plan = IViewManager::GetManager().GetViewport(kPlan);
    struct Case {
        int purpose;
        bool preUpdate;
        bool draws;
    };
    for (const Case& c :
         {Case{32, false, true}, Case{32, true, false}, Case{31, false, false}, Case{1, false, false}}) {
        IViewManager::GetManager().RefreshAll(true);
        const int before = velahost::LastDrawCount(kPlan);
        PurposeContext context(plan, c.purpose);
        viewMonitor().DrawTransients(&context, c.preUpdate);
        EXPECT_EQ(velahost::LastDrawCount(kPlan) > before, c.draws) << c.purpose << " " << c.preUpdate;
    }
    // Someone else moves the camera view's eye: the monitor reads it back. Another view: ignored.
    const DPoint3d eye{2500.0, 7200.0, 1700.0};
    ASSERT_EQ(xenView_setCameraParameters(&eye, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          kCorridor),
              XEN_SUCCESS);
    EXPECT_NEAR(activeCamera().eye.x, 2500.0, 1e-6);
    const DPoint3d other{-7000.0, -8000.0, 12000.0};
    ASSERT_EQ(xenView_setCameraParameters(&other, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, kOverview),
              XEN_SUCCESS);
    EXPECT_NEAR(activeCamera().eye.x, 2500.0, 1e-6);
    EXPECT_EQ(activeCamera().viewNumber, kCorridor);
}

}  // namespace
