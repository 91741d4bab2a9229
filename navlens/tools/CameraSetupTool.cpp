/*
 * Places a camera in three presses: view, eye, focus. The validity of activeCamera separates the
 * first press from the others, and eyePlaced separates the eye from the focus. While eyePlaced is
 * 1, motion moves the focus and the camera is drawn; the view itself gets the camera only at the
 * last press, through the navigation engine's ApplyCamera.
 */
#include "tools/CameraSetupTool.h"

#include "camera/Camera.h"
#include "camera/DrawingAids.h"
#include "camera/PublishCamera.h"
#include "navigation/CameraNavigation.h"
#include "state/GuiItemsData.h"
#include "tools/CameraToolOps.h"
#include "tools/ViewToolObjects.h"
#include "velahost/ViewManager.h"
#include "velahost/XenResource.h"
#include "velahost/XenState.h"

namespace {
constexpr int kPromptEye = 653;
constexpr int kPromptFocus = 651;
}  // namespace

void CameraSetupTool::Install() {
    InstallViewToolObjects(false);
}

CameraSetupTool::~CameraSetupTool() {
    ReleaseViewToolObjects();
}

bool CameraSetupTool::OnDataButton(const OrbButtonEvent& event) {
    Viewport* viewport = event.GetViewport();
    if (!viewport) return true;
    if (!activeCamera().IsValid()) {
        int view = viewport->GetViewNumber();
        activeCamera().ReadFromView(view);
        RefreshLensState(view);
        xenMagnet_enableSnap(1);
        xenMagnet_suspend(0);
        xenOutput_promptNum(kPromptEye);
        return true;
    }
    // From here on a view is chosen. The eye press replaces the projection and lens angle read
    // from the view with a centered projection and the host's current lens angle.
    if (eyePlaced == 0) {
        eyePlaced = 1;
        RestoreAids();
        activeCamera().SetProjectionKind(Centered);
        activeCamera().SetLensAngle(xnDialogStateP->lensAngle);
        GetToolDataPoint(&activeCamera().eye, event);
        if (g_guiItemsData().flags & GuiFlags::kEyeAboveGround) {
            // The probe needs the eye already entered. With a setup height of 1600 and ground 200
            // below, the eye rises by 1400; with ground 2000 below, it drops by 400. Either way it
            // ends 1600 above the ground.
            double below = navigationEditor().ProbeDistance(kProbeVertical, 0, 0.0, true, false);
            activeCamera().eye.z += g_guiItemsData().setupEyeHeight - below;
        }
        // Eye and focus are written directly into the camera, so it is recomputed after each such
        // change.
        RecomputeCamera(activeCamera());
        xenOutput_promptNum(kPromptFocus);
        return true;
    }
    // Must be cleared before OnResetButton is called below; with 1 still set, that call would only
    // step back to the eye and not end the tool.
    eyePlaced = 0;
    SuspendAids();
    navigationEditor().updateState = 1;
    navigationEditor().ApplyCamera(&activeCamera(), false, 1);
    OnResetButton(&event);
    return true;
}

bool CameraSetupTool::OnModelMotion(const OrbButtonEvent& event) {
    if (eyePlaced != 1) return true;
    GetToolDataPoint(&activeCamera().focus, event);
    if (g_guiItemsData().flags & GuiFlags::kTargetAboveGround) {
        // The focus is lifted in the same way as the eye, but on each motion, so it follows the
        // ground under the cursor.
        double below = navigationEditor().ProbeDistance(kProbeVertical, 0, 0.0, true, true);
        activeCamera().focus.z += g_guiItemsData().setupFocusHeight - below;
    }
    RecomputeCamera(activeCamera());
    IViewManager::GetManager().SetNeedsRefreshOnAllViewports();
    return true;
}

bool CameraSetupTool::OnResetButton(const OrbButtonEvent*) {
    // Steps back only one stage. The camera stays valid, so the next press places the eye again
    // and does not choose a view.
    if (eyePlaced == 1) {
        eyePlaced = 0;
        return true;
    }
    ExitTool();
    RestartCameraToolIfActive();
    return true;
}

void CameraSetupTool::DrawDecorations(Viewport* viewport) {
    if (eyePlaced != 1 || !viewport) return;
    activeCamera().Draw(viewport, viewport->GetIViewDraw());
}
