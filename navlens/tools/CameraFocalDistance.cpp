/*
 * Changes how far the focus lies from the eye while the cursor moves, without turning the camera.
 * The tool keeps no state of its own: whether activeCamera is valid decides if a press chooses a
 * view or applies the result. Between the two presses each motion updates activeCamera and marks
 * the views for refresh, and DrawDecorations shows it there. Both the applying press and a reset
 * leave through OnResetButton.
 */
#include "tools/CameraFocalDistance.h"

#include <algorithm>

#include "camera/Camera.h"
#include "camera/DrawingAids.h"
#include "camera/VectorOps.h"
#include "navigation/CameraNavigation.h"
#include "state/ResourceIds.h"
#include "tools/CameraToolOps.h"
#include "tools/ViewToolObjects.h"
#include "velahost/Locate.h"
#include "velahost/ViewManager.h"
#include "velahost/XenGeometry.h"

namespace {
constexpr double kLocateAperture = 2.0;
}  // namespace

void CameraFocalDistance::Install() {
    InstallViewToolObjects(true);
}

CameraFocalDistance::~CameraFocalDistance() {
    ReleaseViewToolObjects();
}

// The valid case is tested first because the choosing press below makes activeCamera valid, which
// turns the next press into the applying one.
bool CameraFocalDistance::OnDataButton(const OrbButtonEvent& event) {
    if (activeCamera().IsValid()) {
        RestoreAids();
        navigationEditor().updateState = 1;
        navigationEditor().ApplyCamera(&activeCamera(), false, 1);
        OnResetButton(&event);
        return true;
    }
    Viewport* viewport = event.GetViewport();
    if (!viewport) return true;
    activeCamera().ReadFromView(viewport->GetViewNumber());
    IViewManager::GetManager().SetNeedsRefreshOnAllViewports();
    SuspendAids();
    ShowToolPrompt(kPromptFocusDistance);
    return true;
}

bool CameraFocalDistance::OnModelMotion(const OrbButtonEvent& event) {
    if (!activeCamera().IsValid()) return true;
    DPoint3d point{};
    GetToolDataPoint(&point, event);
    // Only in the camera's own view is a visible surface point looked up under the cursor. If none
    // is found, the data point is used as it is.
    if (event.GetViewNum() == activeCamera().viewNumber) {
        DPoint3d hit{};
        if (ILocateElements::GetManager().LocateVisiblePoint(&hit, &point, event.GetViewport(),
                                                             kLocateAperture, 0) == 0)
            point = hit;
    }
    DPoint3d foot{};
    double t = 0.0;
    // The foot is the point of the eye-focus line nearest to the cursor. With the eye at 0,0,0,
    // the focus at 0,10,0 and the cursor at 3,4,0, the foot is 0,4,0 and the new distance is 4.
    if (xenVec_projectPointToLine(&foot, &t, &point, &activeCamera().eye, &activeCamera().focus) !=
        XEN_SUCCESS)
        return true;
    // The parameter is 0 at the eye and grows towards the focus. A foot only 0.0002 in front of
    // the eye still gives the minimum distance of 0.001.
    if (t > 0.0) {
        double distance = std::max(navlens_vec::Distance(activeCamera().eye, foot), kMinFocusDistance);
        activeCamera().SetFocusDistance(distance, true);
    }
    RecomputeCamera(activeCamera());
    IViewManager::GetManager().SetNeedsRefreshOnAllViewports();
    return true;
}

bool CameraFocalDistance::OnResetButton(const OrbButtonEvent*) {
    RestoreAids();
    ExitTool();
    RestartCameraToolIfActive();
    return true;
}

void CameraFocalDistance::DrawDecorations(Viewport* viewport) {
    if (!viewport || !activeCamera().IsValid()) return;
    activeCamera().Draw(viewport, viewport->GetIViewDraw());
}
