// Full and dynamic updates: the abort reasons of a dynamic update, refresh flags and view monitors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "velahost/HostSession.h"
#include "velahost/ViewManager.h"
#include "velahost/Win32Compat.h"
#include "velahost/XenState.h"
#include "velahost/XenView.h"

namespace {

// Checks when views are redrawn, what stops a dynamic update early, and what transient handlers
// leave in the image. The tests drive the view manager directly and observe it through return
// codes, through counters in small monitor and handler objects, and through single pixels. Those
// objects live on the stack of a test and are registered by address, so they are dropped before
// the test ends. Updates, refresh flags and queued input are state of the session, which is why
// the fixture starts each test with a new one.
class UpdateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        velahost::ResetSession();
        velahost::CreateEmptyModel(1000.0, true, true);
    }
    IViewManager& vm = IViewManager::GetManager();
};

TEST_F(UpdateTest, DynamicUpdateIsCutShortByScheduleAndPendingInput) {
    Viewport* vp = vm.GetViewport(1);
    ASSERT_NE(vp, nullptr);
    DynamicUpdateInfo info;
    info.stopInterval = vp->GetDynamicsStopInterval();
    // An update uses up one scheduled reason, in the order given. After three calls the list is
    // empty and the fourth runs to the end with 0.
    velahost::ScheduleDynamicAborts(1, {2, 3, 7});
    EXPECT_EQ(vm.UpdateViewDynamic(vp, info), 2);
    EXPECT_EQ(vm.UpdateViewDynamic(vp, info), 3);
    EXPECT_EQ(vm.UpdateViewDynamic(vp, info), 7);
    EXPECT_EQ(vm.UpdateViewDynamic(vp, info), 0);
    // Mouse input waiting for the view cuts the update short; input for another view does not.
    velahost::QueueMouseMessage(0, WM_MOUSEMOVE, 5, 5, 0);
    EXPECT_EQ(vm.UpdateViewDynamic(vp, info), 0);
    velahost::QueueMouseMessage(1, WM_MOUSEMOVE, 5, 5, 0);
    // The waiting motion is not consumed by the update; it would go on stopping updates of view 1
    // until DispatchMessages takes it from the queue.
    EXPECT_EQ(vm.UpdateViewDynamic(vp, info), 2);
    velahost::DispatchMessages();
    EXPECT_EQ(vm.UpdateViewDynamic(vp, info), 0);
    EXPECT_EQ(GetQueueStatus(QS_MOUSEMOVE), 0u);
}

struct CountingMonitor : IViewMonitor {
    int changes = 0;
    // -1 is no valid view number, so view 0 cannot be mistaken for the initial value.
    int lastView = -1;
    void OnViewChanged(Viewport* vp) override {
        ++changes;
        lastView = vp->GetViewNumber();
    }
};

struct CountingTransients : IViewTransients {
    int draws = 0;
    void DrawTransients(ViewContext* context, bool pre) override {
        // Handlers run twice in an update, before and after the model. Counting only the later
        // pass with purpose 32 makes one count equal one redraw.
        if (pre || context->GetDrawPurpose() != 32) return;
        ++draws;
        Viewport* vp = context->GetViewport();
        TrgbColor c = vp->MakeTrgbColor(255, 0, 0, 0);
        vp->SetSymbologyRGB(c, c, 3, 0);
        DPoint3d line[2] = {{-10000, 0, 0}, {10000, 0, 0}};
        context->GetIViewDraw()->DrawLineString3d(2, line, nullptr);
    }
};

TEST_F(UpdateTest, MonitorsHearViewChangesAndTransientsDrawIntoEveryRedraw) {
    CountingMonitor monitor;
    CountingTransients transients;
    vm.AddViewMonitor(&monitor);
    vm.AddViewMonitor(&monitor);  // registered once
    vm.AddViewTransientHandler(&transients);
    DPoint3d eye{0, 0, 30000}, target{0, 0, 0};
    ASSERT_EQ(
        xenView_setCameraParameters(&eye, &target, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0),
        XEN_SUCCESS);
    // One change although the monitor was added twice, so the second registration had no effect.
    EXPECT_EQ(monitor.changes, 1);
    EXPECT_EQ(monitor.lastView, 0);
    vm.DropViewMonitor(&monitor);
    // Swapping eye and target is a real camera change, so the unchanged count shows that the
    // dropped monitor is no longer called.
    xenView_setCameraParameters(&target, &eye, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(monitor.changes, 1);

    vm.SetNeedsRefreshOnAllViewports();
    vm.RefreshAll(false);
    EXPECT_EQ(transients.draws, 4);  // the four open views
    // RefreshAll clears the flag of a view it has redrawn, so the second call below finds nothing
    // to do.
    EXPECT_FALSE(vm.GetViewport(0)->NeedsRefresh());
    vm.RefreshAll(false);
    EXPECT_EQ(transients.draws, 4);  // nothing needed a refresh
    FullUpdateInfo info{};
    // UpdateView redraws without looking at the refresh flag, which was just cleared.
    vm.UpdateView(vm.GetViewport(2), 0, 1, info);
    EXPECT_EQ(transients.draws, 5);
    EXPECT_EQ(velahost::LastDrawCount(2), 1);
    vm.DropViewTransientHandler(&transients);
}

}  // namespace

namespace {

struct TranslucentSquare : IViewTransients {
    void DrawTransients(ViewContext* context, bool pre) override {
        // Drawing in one pass only keeps the half-transparent shape from being blended over the
        // background twice.
        if (pre) return;
        Viewport* vp = context->GetViewport();
        TrgbColor red = vp->MakeTrgbColor(255, 0, 0, 0), half = vp->MakeTrgbColor(0, 0, 255, 128);
        // The red rectangle covers x from -20 m to 0 and the blue one from -10 m to 10 m, so they
        // overlap between -10 m and 0. The last argument of MakeTrgbColor is transparency: 0 is
        // opaque, 128 about half.
        DPoint3d a[4] = {{-20000, -15000, 0}, {0, -15000, 0}, {0, 15000, 0}, {-20000, 15000, 0}};
        vp->SetSymbologyRGB(red, red, 1, 0);
        context->GetIViewDraw()->DrawShape3d(4, a, true, nullptr);
        DPoint3d b[4] = {{-10000, -15000, 0}, {10000, -15000, 0}, {10000, 15000, 0}, {-10000, 15000, 0}};
        vp->SetSymbologyRGB(half, half, 1, 0);
        context->GetIViewDraw()->DrawShape3d(4, b, true, nullptr);
    }
};

TEST_F(UpdateTest, FilledShapesBlendByTransparencyInTheSnapshot) {
    TranslucentSquare square;
    vm.AddViewTransientHandler(&square);
    // View 0 looks down at the origin; its 40 m x 30 m window spans the 400 x 300 pixels.
    auto png = std::filesystem::temp_directory_path() / ("update-" + std::to_string(::getpid()) + ".png");
    ASSERT_EQ(velahost::Snapshot(0, png.string()), XEN_SUCCESS);
    EXPECT_GT(std::filesystem::file_size(png), 100u);
    std::filesystem::remove(png);
    vm.DropViewTransientHandler(&square);
    // A pixel is 100 units wide, so x falls at pixel 200 + x / 100: red spans 0 to 200 and blue
    // 100 to 300. Pixel 20 is red only, 120 lies in the overlap, 250 is blue on background and 399
    // is bare.
    EXPECT_EQ(velahost::PixelAt(0, 20, 150), 0xFF0000FFu);  // red only
    uint32_t mixed = velahost::PixelAt(0, 120, 150);        // red under half-transparent blue
    // Red is the low byte and blue the third. Half of 255 remains of either colour, and the
    // tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(int(mixed & 0xFF), 127, 2);
    EXPECT_NEAR(int((mixed >> 16) & 0xFF), 128, 2);
    uint32_t blueOnBackground = velahost::PixelAt(0, 250, 150);
    // The background's blue byte is 0x30, or 48, so the mix is (255 + 48) / 2 = 151.
    EXPECT_NEAR(int((blueOnBackground >> 16) & 0xFF), (255 + 0x30) / 2, 2);
    EXPECT_EQ(velahost::PixelAt(0, 399, 150), 0xFF302820u);  // the background
    // Column 400 is outside the image and reads 0, which cannot be confused with the background
    // and its alpha of 0xFF.
    EXPECT_EQ(velahost::PixelAt(0, 400, 150), 0u);
}

// Lines and shapes with a point far off the view (a camera typed 1e308 away, a point near the
// horizon) draw the part that is in the view; ends that are not numbers draw nothing.
struct FarGeometry : IViewTransients {
    void DrawTransients(ViewContext* context, bool pre) override {
        if (pre) return;
        Viewport* vp = context->GetViewport();
        TrgbColor red = vp->MakeTrgbColor(255, 0, 0, 0);
        vp->SetSymbologyRGB(red, red, 1, 0);
        IViewDraw* draw = context->GetIViewDraw();
        const double far = 1e308, nan = std::nan("");
        DPoint3d toTheEast[2] = {{0, 0, 0}, {far, 0, 0}};  // from the centre to the right edge
        draw->DrawLineString3d(2, toTheEast, nullptr);
        DPoint3d rising[2] = {{0, 0, 0}, {far, far / 2, 0}};  // leaves through the right edge at y 50
        draw->DrawLineString3d(2, rising, nullptr);
        DPoint3d broken[2] = {{0, -5000, 0}, {nan, -5000, 0}};
        draw->DrawLineString3d(2, broken, nullptr);
        DPoint3d wedge[3] = {{-20000, -10000, 0}, {-far, -10000, 0}, {-20000, -14000, 0}};
        draw->DrawShape3d(3, wedge, true, nullptr);
    }
};

TEST_F(UpdateTest, GeometryFarOffTheViewDrawsWhatIsInIt) {
    FarGeometry geometry;
    vm.AddViewTransientHandler(&geometry);
    vm.RefreshAll(true);
    vm.DropViewTransientHandler(&geometry);
    // View 0: 100 design units a pixel, the origin at (200, 150), y up.
    const uint32_t red = 0xFF0000FFu, background = 0xFF302820u;
    for (int x : {201, 250, 399}) EXPECT_EQ(velahost::PixelAt(0, x, 150), red) << x;
    EXPECT_EQ(velahost::PixelAt(0, 199, 150), background);
    // The rising line within a pixel of where it passes.
    for (int x : {210, 300, 398}) {
        const int y = 150 - (x - 200) / 2;
        EXPECT_TRUE(velahost::PixelAt(0, x, y - 1) == red || velahost::PixelAt(0, x, y) == red ||
                    velahost::PixelAt(0, x, y + 1) == red)
            << x;
    }
    for (int x : {0, 200, 399}) EXPECT_EQ(velahost::PixelAt(0, x, 200), background) << x;
    EXPECT_EQ(velahost::PixelAt(0, 200, 199), background);
}

}  // namespace
