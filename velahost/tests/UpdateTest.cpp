// Full and dynamic updates: the abort reasons of a dynamic update, refresh flags and view monitors.
#include <gtest/gtest.h>

#include "velahost/HostSession.h"
#include "velahost/ViewManager.h"
#include "velahost/Win32Compat.h"
#include "velahost/XenState.h"
#include "velahost/XenView.h"

namespace {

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
    velahost::ScheduleDynamicAborts(1, {2, 3, 7});
    EXPECT_EQ(vm.UpdateViewDynamic(vp, info), 2);
    EXPECT_EQ(vm.UpdateViewDynamic(vp, info), 3);
    EXPECT_EQ(vm.UpdateViewDynamic(vp, info), 7);
    EXPECT_EQ(vm.UpdateViewDynamic(vp, info), 0);
    // Mouse input waiting for the view cuts the update short; input for another view does not.
    velahost::QueueMouseMessage(0, WM_MOUSEMOVE, 5, 5, 0);
    EXPECT_EQ(vm.UpdateViewDynamic(vp, info), 0);
    velahost::QueueMouseMessage(1, WM_MOUSEMOVE, 5, 5, 0);
    EXPECT_EQ(vm.UpdateViewDynamic(vp, info), 2);
    velahost::DispatchMessages();
    EXPECT_EQ(vm.UpdateViewDynamic(vp, info), 0);
    EXPECT_EQ(GetQueueStatus(QS_MOUSEMOVE), 0u);
}

struct CountingMonitor : IViewMonitor {
    int changes = 0;
    int lastView = -1;
    void OnViewChanged(Viewport* vp) override {
        ++changes;
        lastView = vp->GetViewNumber();
    }
};

struct CountingTransients : IViewTransients {
    int draws = 0;
    void DrawTransients(ViewContext* context, bool pre) override {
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
    EXPECT_EQ(monitor.changes, 1);
    EXPECT_EQ(monitor.lastView, 0);
    vm.DropViewMonitor(&monitor);
    xenView_setCameraParameters(&target, &eye, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(monitor.changes, 1);

    vm.SetNeedsRefreshOnAllViewports();
    vm.RefreshAll(false);
    EXPECT_EQ(transients.draws, 4);  // the four open views
    EXPECT_FALSE(vm.GetViewport(0)->NeedsRefresh());
    vm.RefreshAll(false);
    EXPECT_EQ(transients.draws, 4);  // nothing needed a refresh
    FullUpdateInfo info{};
    vm.UpdateView(vm.GetViewport(2), 0, 1, info);
    EXPECT_EQ(transients.draws, 5);
    EXPECT_EQ(velahost::LastDrawCount(2), 1);
    vm.DropViewTransientHandler(&transients);
}

}  // namespace
