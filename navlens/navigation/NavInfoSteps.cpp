// The step sizes of navigation: how far a key or mouse step goes and how far it turns, from the
// speeds, the dynamics interval of the camera's view and the measured speed factor.
#include "camera/Camera.h"
#include "state/NavInfo.h"
#include "velahost/ViewManager.h"
#include "velahost/XenModel.h"
#include "velahost/XenView.h"

namespace {

// The dynamics interval (milliseconds) of the camera's view, else of the selected view; 0 when
// neither is open.
double DynamicsInterval() {
    IViewManager& views = IViewManager::GetManager();
    Viewport* viewport = activeCamera().IsValid() ? views.GetViewport(activeCamera().viewNumber) : nullptr;
    if (viewport == nullptr) viewport = views.GetViewport(xenWindow_getSelectedViewIndex());
    return viewport != nullptr ? viewport->GetDynamicsStopInterval() : 0.0;
}

}  // namespace

double NavInfo::StepDistance(int mode, bool isKey) const {
    const double walk = isKey ? keyWalkSpeed : mouseWalkSpeed;
    const double fly = isKey ? keyFlySpeed : mouseFlySpeed;
    const double move = isKey ? keyMoveSpeed : mouseMoveSpeed;
    const double speed = mode == Walk ? walk : mode == Fly ? fly : move;
    return xenModelRef_getUorPerMeter(xenModelRef_getActive()) * DynamicsInterval() * 0.001 * speedFactor *
           speed;
}

double NavInfo::StepAngle() const {
    return turnRate * speedFactor * DynamicsInterval() * 0.001;
}
