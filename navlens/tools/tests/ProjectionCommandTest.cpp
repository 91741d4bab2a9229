// Applying a projection kind and lens at once: on the view named, or on the view clicked next.
#include <cmath>

#include "ViewToolSession.h"

namespace {

class ProjectionCommandTest : public ViewToolSession {
  protected:
    // The projection kind the plug-in reads from a view's camera.
    static int KindOf(int view) {
        // A fresh Camera is filled from the view, so the answer does not depend on activeCamera. A
        // failed read is reported, but the function still returns a kind.
        Camera camera;
        EXPECT_EQ(camera.ReadFromView(view), 0);
        return camera.projectionKind;
    }
};

// Key-ins count views from 1 and the constants from 0, so "telephoto 2" acts on kIso, which is
// view 1.
TEST_F(ProjectionCommandTest, NamedViewTakesTheKindAndLens) {
    struct Case {
        const char* keyin;
        int view;
        int kind;
        double lens;  // degrees; 0: unchanged
    } cases[] = {
        {"camera apply wide 4", kOutside, Centered, 74.26},
        {"camera apply normal 4", kOutside, Centered, 46.0},
        {"camera apply telephoto 3", kInside, Centered, 12.1},
        {"camera apply twopoint 4", kOutside, TwoPoint, 0.0},
        {"camera apply parallel 3", kInside, Parallel, 0.0},
        {"camera apply telephoto 2", kIso, Centered, 12.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyin);
        // Read anew for each case because the cases share views: "normal 4" leaves 46 degrees on
        // kOutside, and "twopoint 4", with lens 0, must then still show 46.
        double lensBefore = ViewCamera(c.view)["lensAngle"].get<double>();
        Keyin(c.keyin);
        nlohmann::json camera = ViewCamera(c.view);
        // A parallel projection is seen as the camera being off, so kind and lens are compared
        // only for the other kinds.
        EXPECT_EQ(camera["cameraOn"].get<bool>(), c.kind != Parallel);
        if (c.kind != Parallel) {
            EXPECT_EQ(KindOf(c.view), c.kind);
            EXPECT_NEAR(camera["lensAngle"].get<double>(), c.lens > 0.0 ? c.lens : lensBefore, 1e-6);
        }
        EXPECT_EQ(g_guiItemsData().view, c.view);
        EXPECT_FALSE(activeCamera().IsValid()) << "no camera editing tool: the view is let go";
        EXPECT_FALSE(MonitorRegistered());
    }
}

TEST_F(ProjectionCommandTest, TypedValuesWaitForAClickedView) {
    struct Case {
        const char* arguments;
        int kind;
        double lens;
    } cases[] = {
        {"3 46", Centered, 46.0}, {"0", Parallel, 0.0}, {"7 30", Centered, 30.0}, {"-2", Centered, 0.0}};
    // Each pass first restores the 12.1 degree perspective, since the case before may have left
    // another lens or, after "0", no camera at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Keyin("camera apply telephoto 2");  // view 1 starts as a centred perspective of 12.1 degrees
        Keyin(std::string("camera apply ") + c.arguments);
        // In "3 46" the 3 could pass for a view number; the lens must stay 12.1 until the click
        // below.
        EXPECT_NEAR(ViewCamera(kIso)["lensAngle"].get<double>(), 12.1, 1e-6)
            << "the values are never read as a view";
        Data(kIso, 200, 150);
        nlohmann::json camera = ViewCamera(kIso);
        ASSERT_EQ(camera["cameraOn"].get<bool>(), c.kind != Parallel);
        if (c.kind == Parallel) continue;
        EXPECT_EQ(KindOf(kIso), c.kind);
        // "-2" gives no lens, so the centred view keeps its 12.1 degrees.
        EXPECT_NEAR(camera["lensAngle"].get<double>(), c.lens > 0.0 ? c.lens : 12.1, 1e-6);
    }
}

TEST_F(ProjectionCommandTest, NothingToApplyOrACancelledPickChangesNothing) {
    // One snapshot serves both halves, as neither may alter the view.
    nlohmann::json iso = ViewCamera(kIso);
    Keyin("camera apply");
    Data(kIso, 200, 150);
    EXPECT_EQ(ViewCamera(kIso), iso) << "no values: the command does nothing";

    Keyin("camera apply 3 46");
    Reset(kIso, 200, 150);
    // This click would apply the values if the pick were still waiting after the reset.
    Data(kIso, 200, 150);
    EXPECT_EQ(ViewCamera(kIso), iso) << "a reset cancels the pick";
}

// Applying to the view being edited must neither replace the running tool nor leave its camera
// stale: activeCamera has to show the new 46 degrees.
TEST_F(ProjectionCommandTest, CameraEditToolKeepsItsCameraAfterAnApply) {
    Keyin("camera edit");
    Data(kInside, 200, 150);
    OrbTool* edit = PrimitiveTool();
    Keyin("camera apply normal 3");
    EXPECT_EQ(PrimitiveTool(), edit);
    EXPECT_EQ(activeCamera().viewNumber, kInside);
    EXPECT_NEAR(activeCamera().lensAngle, 46.0, 1e-6);
    EXPECT_TRUE(MonitorRegistered());
}

}  // namespace
