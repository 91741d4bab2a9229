/*
 * Links the host's view manager to one shared camera pointer. Both callbacks return early while
 * that pointer is null, so registering and choosing the camera may happen in either order.
 */
#include "editing/CameraViewMonitor.h"

#include "camera/Camera.h"
#include "camera/PublishCamera.h"

namespace {
constexpr int kNormalDrawPurpose = 32;
}

CameraViewMonitor::~CameraViewMonitor() = default;

void CameraViewMonitor::DrawTransients(ViewContext* context, bool isPreUpdate) {
    if (isPreUpdate || !camera || !context || context->GetDrawPurpose() != kNormalDrawPurpose) return;
    camera->Draw(context->GetViewport(), context->GetIViewDraw());
}

void CameraViewMonitor::OnViewChanged(Viewport* viewport) {
    if (!camera || !viewport || viewport->GetViewNumber() != camera->viewNumber) return;
    // Reading must precede publishing, or the settings would receive the values held before the
    // change.
    camera->ReadFromView(camera->viewNumber);
    IViewManager::GetManager().SetNeedsRefreshOnAllViewports();
    PublishCamera(camera, true);
}

void CameraViewMonitor::Register() {
    IViewManager& manager = IViewManager::GetManager();
    manager.AddViewTransientHandler(this);
    manager.AddViewMonitor(this);
}

void CameraViewMonitor::Unregister() {
    IViewManager& manager = IViewManager::GetManager();
    manager.DropViewTransientHandler(this);
    manager.DropViewMonitor(this);
}
