/*
 * Passes the host's clicks, motion and resets to two editors that work on the one shared
 * activeCamera: the view editor, and the handle editor, which is left out while the settings hide
 * the handles. Until activeCamera is valid, a click only selects the camera's view. Installing
 * suspends the aids and connects both editors and the view monitor; the destructor cancels and
 * disconnects them, and a restart re-reads the camera before connecting again.
 */
#include "tools/ManipulateeCameraTool.h"

#include "camera/Camera.h"
#include "camera/DrawingAids.h"
#include "camera/ViewHelpers.h"
#include "editing/CameraHandleEditor.h"
#include "editing/CameraViewEditor.h"
#include "editing/CameraViewMonitor.h"
#include "state/GuiItemsData.h"
#include "state/ResourceIds.h"
#include "tools/CameraToolOps.h"
#include "tools/CommandSupport.h"
#include "velahost/ViewManager.h"
#include "velahost/XenState.h"

namespace {}  // namespace

bool ShowCameraHandles() {
    return (g_guiItemsData().flags & GuiFlags::kShowCameraHandles) != 0;
}

ManipulateeCameraTool::ManipulateeCameraTool(bool preferredView)
    : OrbPrimitiveTool(kCommandNumber, 1, preferredView ? 1 : 3) {}

ManipulateeCameraTool::~ManipulateeCameraTool() {
    // Both editors cancel their drags while activeCamera still names its view and the monitor is
    // still attached; the last two lines take both away.
    if (ShowCameraHandles()) handleEditor().OnResetButton(nullptr);
    xenMagnet_suspend(0);
    viewEditor().OnResetButton(nullptr);
    activeCamera().viewNumber = XEN_NO_VIEW;
    DetachViewMonitor();
}

void ManipulateeCameraTool::InstallCameraObjects() {
    SuspendAids();
    xenMagnet_suspend(1);
    AttachCameraObjects(true);
    // AttachCameraObjects() leaves the handle list to its caller, so it is filled here.
    handleEditor().SetAllHandles();
    xenState_setCoordinateLockOverrides(kAllLocksOff);
}

void ManipulateeCameraTool::OnReinitialize() {
    if (!CheckSingleShot()) RestartTool();
}

void ManipulateeCameraTool::RestartTool() {
    if (activeCamera().IsValid()) activeCamera().ReadFromView(activeCamera().viewNumber);
    InstallCameraObjects();
}

void ManipulateeCameraTool::DrawDecorations(Viewport* viewport) {
    if (!viewport || !ShowCameraHandles()) return;
    IViewDraw* draw = viewport->GetIViewDraw();
    handleEditor().DrawHandles(viewport, draw);
    activeCamera().Draw(viewport, draw);
}

// Cancels the editors' drags and turns the coordinate locks off again; nothing here ends the tool
// or forgets the camera view.
bool ManipulateeCameraTool::OnResetButton(const OrbButtonEvent* event) {
    xenState_setCoordinateLockOverrides(kAllLocksOff);
    if (ShowCameraHandles()) handleEditor().OnResetButton(event);
    viewEditor().OnResetButton(event);
    return true;
}

bool ManipulateeCameraTool::OnDataButton(const OrbButtonEvent& event) {
    if (activeCamera().IsValid()) {
        if (ShowCameraHandles()) handleEditor().OnDataButton(event);
        viewEditor().OnDataButton(event);
        return true;
    }
    // The selecting click is used up here and does not reach the editors, so a drag can start with
    // the next click at the earliest.
    Viewport* viewport = event.GetViewport();
    if (!viewport) return true;
    int view = viewport->GetViewNumber();
    SelectCameraView(view);
    ShowToolPrompt(kPromptEditCamera);
    return true;
}

bool ManipulateeCameraTool::OnModelMotion(const OrbButtonEvent& event) {
    if (ShowCameraHandles()) handleEditor().OnModelMotion(event);
    viewEditor().OnModelMotion(event);
    return true;
}

bool ManipulateeCameraTool::OnModelNoMotion(const OrbButtonEvent& event) {
    if (ShowCameraHandles()) handleEditor().OnModelNoMotion(event);
    viewEditor().OnModelNoMotion(event);
    return true;
}

bool ManipulateeCameraTool::OnModelMotionStopped(int value) {
    Viewport* viewport = IViewManager::GetManager().GetViewport(activeCamera().viewNumber);
    if (ShowCameraHandles()) handleEditor().ContinueDynamics(viewport, value);
    viewEditor().ContinueDynamics(viewport, value);
    return true;
}
