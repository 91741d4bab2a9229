/*
 * Writes an edited camera into its view and chooses how the view is redrawn. ApplyCamera mutes its
 * own monitor, stores the camera, lets UpdateView pick a dynamic or a full update, refreshes the
 * views and publishes the result. UpdateView, UpdateDynamic and ContinueDynamics communicate
 * through updateState, while the budget shared through dynamicBudget() adapts to how often the
 * host cuts updates short.
 */
#include "camera/CameraViewUpdate.h"

#include "camera/PublishCamera.h"
#include "velahost/ViewManager.h"
#include "velahost/XenState.h"
#include "velahost/XenView.h"

namespace {

constexpr int kBudgetStep = 9;
constexpr int kBudgetLimit = 40000;
constexpr uint32_t kContinueStopInterval = 500;  // milliseconds
constexpr uint32_t kSuppressMonitors = 0x200;    // control block word at byte 8

bool IsCutShort(int result) {
    return result == XEN_DYNAMIC_ABORT_INPUT || result == XEN_DYNAMIC_ABORT_TIMEOUT ||
           result == XEN_DYNAMIC_ABORT_HOST;
}

}  // namespace

CameraViewUpdate::~CameraViewUpdate() = default;

int CameraViewUpdate::UpdateDynamic(Viewport* viewport, DynamicUpdateInfo& info) {
    int result = IViewManager::GetManager().UpdateViewDynamic(viewport, info);
    if (IsCutShort(result)) {
        // The limit is tested before the step is added, so the budget can end slightly above it:
        // 39996 becomes 40005 and then stays there.
        if (dynamicBudget() < kBudgetLimit) dynamicBudget() += kBudgetStep;
        updateState = 2;
    } else {
        // Reads the budget before it is lowered. A completed update at budget 9 still leaves state
        // 2 and budget 0; the next completed one gives state 1. A remainder below 9 is kept, so
        // the budget does not go negative.
        updateState = dynamicBudget() != 0 ? 2 : 1;
        if (dynamicBudget() >= kBudgetStep) dynamicBudget() -= kBudgetStep;
    }
    return result;
}

void CameraViewUpdate::UpdateView(Viewport* viewport, bool fullUpdateFlag) {
    if (!viewport) return;
    if (inDynamics) {
        DynamicUpdateInfo info;
        info.stopInterval = viewport->GetDynamicsStopInterval();
        info.budget = dynamicBudget();
        UpdateDynamic(viewport, info);
        // Leaves updateState as UpdateDynamic set it, so that the pending refinement or full
        // update is not lost.
        return;
    }
    // State 2 also leads here: a full update replaces the refinement of a cut-short one.
    if (updateState != 0) {
        FullUpdateInfo info{};
        info.eraseBefore = 0;
        info.synchViews = 1;
        info.clearDynamics = 1;
        info.fullUpdate = fullUpdateFlag ? 1 : 0;
        info.noTransients = 0;
        info.keepCursor = 0;
        IViewManager::GetManager().UpdateView(viewport, 0, 1, info);
    }
    updateState = 0;
}

bool CameraViewUpdate::ContinueDynamics(Viewport* viewport, int /*unused*/) {
    // The result tells that the host was asked, not that it finished: after another cut-short
    // update the state stays 2 and a later call tries again. dynamicBudget is not changed here.
    if (updateState != 2 || !viewport) return false;
    DynamicUpdateInfo info;
    info.stopInterval = kContinueStopInterval;
    info.budget = 0;
    info.finishPending = 1;
    if (IViewManager::GetManager().UpdateViewDynamic(viewport, info) == XEN_DYNAMIC_DONE) updateState = 0;
    return true;
}

void CameraViewUpdate::ApplyCamera(Camera* target, bool fullUpdateFlag, int synchFlag) {
    if (!target || !target->IsValid()) return;
    IViewManager& manager = IViewManager::GetManager();
    int view = target->viewNumber;
    if (monitor) manager.DropViewMonitor(monitor);
    target->ApplyToView();
    UpdateView(manager.GetViewport(view), fullUpdateFlag);
    xenView_synchViewParamsWithViewInfo(view, xenWindow_viewWindowGet(view), synchFlag);
    // The flag is set only around the refresh of the views, and the monitor is registered again
    // after that, so this object is not told of its own change.
    tcbP->refreshFlags |= kSuppressMonitors;
    manager.RefreshAll(true);
    manager.SetNeedsRefreshOnAllViewports();
    tcbP->refreshFlags &= ~kSuppressMonitors;
    if (monitor) manager.AddViewMonitor(monitor);
    // Comes after the view is written, because publishing reads the lens values back from the
    // view.
    PublishCamera(target, true);
}

// Leaves updateState alone, so a full update that was due remains due.
void CameraViewUpdate::ApplyCameraQuick(Camera* target) {
    if (!target || !target->IsValid()) return;
    IViewManager& manager = IViewManager::GetManager();
    if (monitor) manager.DropViewMonitor(monitor);
    target->ApplyToView();
    manager.RefreshAll(true);
    manager.SetNeedsRefreshOnAllViewports();
    if (monitor) manager.AddViewMonitor(monitor);
    PublishCamera(target, true);
}
