// Editing the corridor camera inside its own view: drag editing, step editing by thirds, the nine
// modes, the pitch limits and the step values of the first click.
#include <cmath>

#include "EditingSession.h"
#include "camera/ProjectionKind.h"
#include "camera/VectorOps.h"
#include "state/GuiItemsData.h"
#include "velahost/XenView.h"

using namespace navlens_vec;

namespace {

// The camera's movement since `before` along before's axes, and its angle changes (degrees,
// wrapped into -180..180).
struct Change {
    double forward, right, up, heading, pitch, roll, lens, focusDistance;
};
Change ChangeSince(const Camera& before, const Camera& after) {
    const DVec3d f = before.GetForwardDirection();
    const DVec3d r = Unit(Cross(f, before.up));
    const DVec3d u = Unit(Cross(r, f));
    const DVec3d moved = Diff(after.eye, before.eye);
    auto wrap = [](double d) { return std::remainder(d, 360.0); };
    return {Dot(moved, f),
            Dot(moved, r),
            Dot(moved, u),
            wrap(after.heading - before.heading),
            wrap(after.pitch - before.pitch),
            wrap(after.roll - before.roll),
            after.lensAngle - before.lensAngle,
            Distance(after.eye, after.focus) - Distance(before.eye, before.focus)};
}

class ViewEditorTest : public EditingSession {
  protected:
    void SetUp() override {
        EditingSession::SetUp();
        EditView(kCorridor);
        start.CopyFrom(activeCamera());
    }
    Camera start;
};

TEST_F(ViewEditorTest, FirstClickRepairsTheStepValues) {
    EXPECT_NEAR(g_guiItemsData().stepDistance, 850.0, 1e-6);  // a tenth of the eye-focus distance 8500
    EXPECT_NEAR(viewEditor().stepDistance, 850.0, 1e-6);
    EXPECT_EQ(viewEditor().stepAngle, 5.0);

    struct Case {
        double angle, expected;
    };
    for (const Case& c :
         {Case{50.0, 5.0}, Case{0.001, 5.0}, Case{45.0, 45.0}, Case{0.01, 0.01}, Case{12.5, 12.5}}) {
        g_guiItemsData().view = XEN_NO_VIEW;  // no camera view remembered: the click selects one
        g_guiItemsData().stepAngle = c.angle;
        g_guiItemsData().stepDistance = 300.0;  // kept: above 0.0001 master units
        EditView(kOverview);
        EXPECT_EQ(viewEditor().stepAngle, c.expected) << c.angle;
        EXPECT_EQ(viewEditor().stepDistance, 300.0);
    }
}

TEST_F(ViewEditorTest, DragEditingTurnsByTheCursorTravelFromThePress) {
    struct Case {
        int mode;
        int x, y;  // where the cursor goes from the press at the centre (200, 150)
        Change expected;
    };
    // Half the view's width (200 pixels) turns 90 degrees; half its height (150 pixels) likewise.
    const double fd = 8500.0;
    const Case cases[] = {
        {1, 300, 150, {0, 0, 0, -45, 0, 0, 0, 0}},     {1, 200, 75, {0, 0, 0, 0, 45, 0, 0, 0}},
        {2, 300, 75, {0, 0, 0, -45, 0, 0, 0, 0}},      {3, 300, 75, {0, 0, 0, 0, 45, 0, 0, 0}},
        {4, 200, 75, {fd * 0.5, 0, 0, 0, 0, 0, 0, 0}}, {7, 300, 150, {0, 0, 0, 0, 0, 90, 0, 0}},
        {9, 200, 120, {0, 0, 0, 0, 0, 0, 18, 0}},
    };
    for (const Case& c : cases) {
        SetFlags(0, c.mode);
        velahost::DataButton(kCorridor, 200, 150, 0);
        ASSERT_EQ(viewEditor().dragging, 1);
        velahost::Motion(kCorridor, 250, 100, 0);
        velahost::Motion(kCorridor, c.x, c.y, 0);  // the whole travel from the press, not from the last step
        const Change d = ChangeSince(start, activeCamera());
        const Change& e = c.expected;
        EXPECT_NEAR(d.heading, e.heading, 1e-6) << "mode " << c.mode;
        EXPECT_NEAR(d.pitch, e.pitch, 1e-6) << "mode " << c.mode;
        EXPECT_NEAR(d.roll, e.roll, 1e-6) << "mode " << c.mode;
        EXPECT_NEAR(d.forward, e.forward, 1e-6) << "mode " << c.mode;
        EXPECT_NEAR(d.lens, e.lens, 1e-6) << "mode " << c.mode;
        velahost::ResetButton(kCorridor, c.x, c.y, 0);
        EXPECT_EQ(viewEditor().dragging, 0);
        EXPECT_TRUE(Equal(activeCamera().eye, start.eye) && Equal(activeCamera().focus, start.focus))
            << "reset restores the camera of the press";
    }
    // A second press keeps the edited camera.
    SetFlags(0, 1);
    velahost::DataButton(kCorridor, 200, 150, 0);
    velahost::Motion(kCorridor, 300, 150, 0);
    velahost::DataButton(kCorridor, 300, 150, 0);
    EXPECT_EQ(viewEditor().dragging, 0);
    EXPECT_NEAR(ChangeSince(start, activeCamera()).heading, -45.0, 1e-6);
    Camera fromView;
    ASSERT_EQ(fromView.ReadFromView(kCorridor), 0);
    EXPECT_NEAR(Distance(fromView.focus, activeCamera().focus), 0.0, 1e-3);
}

TEST_F(ViewEditorTest, StepEditingStepsByTheThirdOfTheViewClicked) {
    const double step = 850.0, angle = 5.0;
    struct Case {
        int mode;
        int x, y;
        Change expected;
    };
    const Case cases[] = {
        {1, 200, 20, {0, 0, 0, 0, angle, 0, 0, 0}},    // top third: look up
        {1, 380, 150, {0, 0, 0, -angle, 0, 0, 0, 0}},  // right third: look right
        {1, 200, 150, {0, 0, 0, 0, 0, 0, 0, 0}},       // the middle third does nothing
        {1, 20, 280, {0, 0, 0, angle, -angle, 0, 0, 0}},
        {2, 20, 20, {0, 0, 0, angle, 0, 0, 0, 0}},
        {3, 20, 20, {0, 0, 0, 0, angle, 0, 0, 0}},
        {4, 200, 20, {step, 0, 0, 0, 0, 0, 0, 0}},  // walk forward
        {4, 200, 280, {-step, 0, 0, 0, 0, 0, 0, 0}},
        {4, 380, 150, {0, 0, 0, -angle, 0, 0, 0, 0}},
        {5, 380, 20, {0, step, step, 0, 0, 0, 0, 0}},  // pan right and up
        {5, 200, 150, {0, 0, 0, 0, 0, 0, 0, 0}},
        {6, 20, 20, {step, -step, 0, 0, 0, 0, 0, 0}},  // glide forward and left
        {7, 380, 150, {0, 0, 0, 0, 0, 90, 0, 0}},      // roll by the click's direction
        {7, 200, 20, {0, 0, 0, 0, 0, 0, 0, 0}},
        {7, 220, 150, {0, 0, 0, 0, 0, 90, 0, 0}},    // even in the middle third
        {9, 200, 20, {0, 0, 0, 0, 0, 0, angle, 0}},  // zoom by lens
        {9, 200, 280, {0, 0, 0, 0, 0, 0, -angle, 0}},
    };
    for (const Case& c : cases) {
        SetFlags(0, c.mode);
        viewEditor().continuousEdit = 0;
        velahost::DataButton(kCorridor, c.x, c.y, 0);
        EXPECT_EQ(viewEditor().dragging, 0);
        const Change d = ChangeSince(start, activeCamera());
        const Change& e = c.expected;
        const std::string what =
            "mode " + std::to_string(c.mode) + " at " + std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_NEAR(d.heading, e.heading, 1e-6) << what;
        EXPECT_NEAR(d.pitch, e.pitch, 1e-6) << what;
        EXPECT_NEAR(d.roll, e.roll, 1e-6) << what;
        EXPECT_NEAR(d.forward, e.forward, 1e-6) << what;
        EXPECT_NEAR(d.right, e.right, 1e-6) << what;
        EXPECT_NEAR(d.up, e.up, 1e-6) << what;
        EXPECT_NEAR(d.lens, e.lens, 1e-6) << what;
        // Undo the step for the next case.
        activeCamera().CopyFrom(start);
        viewEditor().ApplyCamera(&activeCamera(), false, 1);
    }
}

TEST_F(ViewEditorTest, ZoomByMovingPutsTheFocusWhereTheWiderOrNarrowerLensWouldSeeTheWindow) {
    SetFlags(0, 8);
    viewEditor().continuousEdit = 0;
    velahost::DataButton(kCorridor, 200, 20, 0);  // top third: the lens angle plus 5 degrees
    const double a = (start.lensAngle + 5.0) * kRadPerDeg;
    EXPECT_NEAR(Distance(activeCamera().eye, activeCamera().focus), start.halfWidth / std::tan(a / 2.0),
                1e-6);
    EXPECT_TRUE(Equal(activeCamera().eye, start.eye));
    EXPECT_LT(Distance(activeCamera().eye, activeCamera().focus), Distance(start.eye, start.focus));
}

TEST_F(ViewEditorTest, PitchStaysWithinItsLimitsAndTwoPointLooksAreDroppedAtEightyDegrees) {
    struct Case {
        int kind;
        double pitch;     // before the step
        double expected;  // after a 5 degree look up
    };
    for (const Case& c : {Case{Centered, 70.0, 75.0}, Case{Centered, 87.0, 90.0}, Case{TwoPoint, 70.0, 75.0},
                          Case{TwoPoint, 76.0, 76.0}, Case{TwoPoint, -76.0, -71.0}}) {
        SetFlags(0, 1);
        viewEditor().continuousEdit = 0;
        activeCamera().CopyFrom(start);
        activeCamera().SetProjectionKind(c.kind);
        activeCamera().SetOrientation(c.pitch, activeCamera().heading, c.pitch, activeCamera().shiftHeading,
                                      true);
        velahost::DataButton(kCorridor, 200, 20, 0);
        EXPECT_NEAR(activeCamera().pitch, c.expected, 1e-6) << "kind " << c.kind << " pitch " << c.pitch;
    }
}

TEST_F(ViewEditorTest, EditModeOffOrAnotherViewLeavesTheCameraAlone) {
    SetFlags(0, 0);
    velahost::DataButton(kCorridor, 200, 150, 0);
    EXPECT_EQ(viewEditor().dragging, 0);
    SetFlags(0, 1);
    velahost::DataButton(kPlan, 5, 5, 0);  // a press in another view that hits no handle
    EXPECT_EQ(viewEditor().dragging, 0);
    EXPECT_TRUE(Equal(activeCamera().eye, start.eye) && Equal(activeCamera().focus, start.focus));
}

}  // namespace
