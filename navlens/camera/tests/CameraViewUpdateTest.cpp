// Writing an edited camera into its view with the right kind of redraw: the adaptive budget of
// dynamic updates, the refinement of a cut-short update, full updates, the view monitor muted
// while the object changes the view, and what ApplyCamera publishes.
#include <string>
#include <vector>

#include "camera/CameraViewUpdate.h"
#include "camera/tests/HostViewsFixture.h"
#include "state/GuiItemsData.h"
#include "velahost/ViewManager.h"
#include "velahost/XenState.h"

namespace {

// Gives each test a fresh updater and the viewport of view 0. The dynamic budget is plug-in state
// that outlives a test, so it is zeroed both before and after.
class CameraViewUpdateTest : public HostViewsFixture {
  protected:
    void SetUp() override {
        HostViewsFixture::SetUp();
        dynamicBudget() = 0;
        SetPerspective(0, {0, 0, 0}, {10, 0, 0}, {0, 0, 1}, {{-4, -3}, {4, 3}}, 1, 100);
        viewport = IViewManager::GetManager().GetViewport(0);
        ASSERT_NE(viewport, nullptr);
    }
    void TearDown() override {
        dynamicBudget() = 0;
        HostViewsFixture::TearDown();
    }
    Viewport* viewport = nullptr;
    CameraViewUpdate update;
};

TEST_F(CameraViewUpdateTest, BudgetGrowsForCutShortUpdatesAndShrinksForCompletedOnes) {
    EXPECT_EQ(update.updateState, 1);
    EXPECT_FALSE(update.inDynamics);
    update.inDynamics = true;
    // The next three dynamic updates of view 0 end with these cut-short results; the ones after
    // them complete.
    velahost::ScheduleDynamicAborts(0, {2, 3, 7});
    struct Step {
        int budget, state;
    };
    // Three cut-short updates raise the budget to 27, then three completed ones bring it back to
    // 0. The sixth still reports state 2 because the budget was 9 when it completed; only the
    // seventh, starting from 0, reports 1.
    const Step steps[] = {{9, 2}, {18, 2}, {27, 2}, {18, 2}, {9, 2}, {0, 2}, {0, 1}};
    for (const Step& s : steps) {
        update.UpdateView(viewport, false);
        EXPECT_EQ(dynamicBudget(), s.budget);
        EXPECT_EQ(update.updateState, s.state);
    }
}

TEST_F(CameraViewUpdateTest, BudgetStopsAtItsCeiling) {
    // Just below the limit of 40000, so the first cut-short update still adds 9 and the second
    // adds nothing.
    dynamicBudget() = 39996;
    velahost::ScheduleDynamicAborts(0, {3, 3});
    DynamicUpdateInfo info;
    EXPECT_EQ(update.UpdateDynamic(viewport, info), 3);
    EXPECT_EQ(dynamicBudget(), 40005);
    EXPECT_EQ(update.UpdateDynamic(viewport, info), 3);
    EXPECT_EQ(dynamicBudget(), 40005);
    // Less than one step: the completed update must not subtract, and the budget that is not zero
    // still gives state 2.
    dynamicBudget() = 4;
    EXPECT_EQ(update.UpdateDynamic(viewport, info), 0);
    EXPECT_EQ(dynamicBudget(), 4) << "never below 0";
    EXPECT_EQ(update.updateState, 2);
}

// Draws the camera of view 0 into every view redraw, so a redraw of another view shows up in its
// count of drawn primitives.
class GlyphTransients : public IViewTransients {
  public:
    // Keeps only the pointer, so the camera must outlive the handler, and changes made to it later
    // show in the next redraw.
    explicit GlyphTransients(Camera* c) : camera_(c) {}
    void DrawTransients(ViewContext* context, bool isPreUpdate) override {
        if (!isPreUpdate) camera_->Draw(context->GetViewport(), context->GetIViewDraw());
    }

  private:
    Camera* camera_;
};

TEST_F(CameraViewUpdateTest, FullUpdateOnlyWhenOneIsDue) {
    Camera camera;
    ASSERT_EQ(camera.ReadFromView(0), 0);
    GlyphTransients glyph(&camera);
    IViewManager::GetManager().AddViewTransientHandler(&glyph);
    // View 1 is used because the glyph is not drawn into view 0, the camera's own view.
    Viewport* other = IViewManager::GetManager().GetViewport(1);
    update.updateState = 1;
    update.UpdateView(other, true);
    EXPECT_EQ(update.updateState, 0);
    int drawn = velahost::LastDrawCount(1);
    // At least nine primitives: four side edges, the window outline and four side faces.
    EXPECT_GE(drawn, 9) << "the glyph was drawn by the full update";
    // Clip planes would add bands and front lines to the count, so an unchanged count shows that
    // no redraw took place.
    camera.showClipPlanes = true;  // a redraw now would draw more
    update.UpdateView(other, true);
    EXPECT_EQ(update.updateState, 0);
    EXPECT_EQ(velahost::LastDrawCount(1), drawn) << "no update was due";
    // Passes when the call simply returns without using the viewport.
    update.UpdateView(nullptr, true);
    // The handler is a local object and has to be dropped before it goes out of scope.
    IViewManager::GetManager().DropViewTransientHandler(&glyph);
}

TEST_F(CameraViewUpdateTest, ContinueDynamicsRefinesACutShortUpdate) {
    EXPECT_FALSE(update.ContinueDynamics(viewport, 0)) << "nothing to refine";
    // Sets the state directly instead of provoking a cut-short update first. The one scheduled
    // abort then makes the first call fail to finish, and the second completes.
    update.updateState = 2;
    velahost::ScheduleDynamicAborts(0, {2});
    EXPECT_TRUE(update.ContinueDynamics(viewport, 0));
    EXPECT_EQ(update.updateState, 2) << "cut short again";
    EXPECT_TRUE(update.ContinueDynamics(viewport, 0));
    EXPECT_EQ(update.updateState, 0);
    EXPECT_FALSE(update.ContinueDynamics(viewport, 0));
}

// Counts the view changes it is told about.
class CountingMonitor : public IViewMonitor {
  public:
    void OnViewChanged(Viewport*) override { ++changes; }
    int changes = 0;
};

TEST_F(CameraViewUpdateTest, ApplyCameraWritesRedrawsAndPublishes) {
    Camera camera;
    ASSERT_EQ(camera.ReadFromView(0), 0);
    camera.Move(3, 0, 0, 30, 0, true, false);
    // Two monitors tell muting one apart from a change that nobody was told about: mine belongs to
    // the updater, other does not.
    CountingMonitor mine, other;
    IViewManager::GetManager().AddViewMonitor(&mine);
    IViewManager::GetManager().AddViewMonitor(&other);
    update.monitor = &mine;
    update.updateState = 1;
    // Puts a known eye into the record, so that the check below does not rest on a value left by
    // an earlier test.
    g_guiItemsData().eye = {0, 0, 0};
    // With inDynamics false and state 1 this takes the full update path, which is why the state is
    // 0 afterwards.
    update.ApplyCamera(&camera, false, 1);
    EXPECT_EQ(mine.changes, 0) << "muted while it changes the view";
    EXPECT_GT(other.changes, 0) << "only its own monitor is muted";
    EXPECT_EQ(update.updateState, 0);
    // The bit that is set around the refresh has to be cleared again.
    EXPECT_EQ(tcbP->refreshFlags & 0x200u, 0u);
    ExpectNear(g_guiItemsData().eye, camera.eye, 1e-12, "published eye");
    EXPECT_NEAR(g_guiItemsData().heading, 30, 1e-9);
    Camera back;
    ASSERT_EQ(back.ReadFromView(0), 0);
    ExpectNear(back.eye, camera.eye, 1e-9, "view eye");

    // The monitor is registered again afterwards.
    DPoint3d eye{1, 1, 1};
    // Changes the view through the host directly, without the updater, so mine counts it only if
    // it was registered again.
    xenView_setCameraParameters(&eye, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_GT(mine.changes, 0);
    IViewManager::GetManager().DropViewMonitor(&mine);
    IViewManager::GetManager().DropViewMonitor(&other);
}

TEST_F(CameraViewUpdateTest, ApplyCameraWithNoViewChangesAndPublishesNothing) {
    Camera camera;
    ASSERT_EQ(camera.ReadFromView(0), 0);
    std::vector<std::string> views;
    for (int v = 0; v < 8; ++v) views.push_back(velahost::CameraJson(v));
    // A marker value that a publish would overwrite.
    g_guiItemsData().eye = {7, 7, 7};
    // The camera is moved while it still belongs to view 0, so it differs from what the view holds
    // and a stray write would show in the comparison.
    camera.Move(50, 0, 0, 0, 0, true, false);
    // Views are numbered 0 to 7, so this makes the camera invalid, and both apply methods must
    // return before they touch anything.
    camera.viewNumber = 8;
    update.ApplyCamera(&camera, true, 1);
    update.ApplyCameraQuick(&camera);
    update.ApplyCamera(nullptr, true, 1);
    update.ApplyCameraQuick(nullptr);
    for (int v = 0; v < 8; ++v) EXPECT_EQ(velahost::CameraJson(v), views[size_t(v)]) << v;
    ExpectNear(g_guiItemsData().eye, {7, 7, 7}, 0, "nothing published");
    // Still the initial state, so the redraw step was not reached.
    EXPECT_EQ(update.updateState, 1);
}

TEST_F(CameraViewUpdateTest, ApplyCameraQuickWritesAndPublishes) {
    Camera camera;
    ASSERT_EQ(camera.ReadFromView(0), 0);
    camera.Move(0, 2, 0, 0, 0, true, false);
    CountingMonitor mine;
    IViewManager::GetManager().AddViewMonitor(&mine);
    // Without this assignment nothing would be muted and the count below would not stay 0.
    update.monitor = &mine;
    update.ApplyCameraQuick(&camera);
    EXPECT_EQ(mine.changes, 0);
    // The full update due since construction is still pending, unlike after ApplyCamera, which
    // clears it.
    EXPECT_EQ(update.updateState, 1) << "no redraw step of its own";
    ExpectNear(g_guiItemsData().eye, camera.eye, 1e-12, "published eye");
    Camera back;
    ASSERT_EQ(back.ReadFromView(0), 0);
    ExpectNear(back.eye, camera.eye, 1e-9, "view eye");
    IViewManager::GetManager().DropViewMonitor(&mine);
}

}  // namespace
