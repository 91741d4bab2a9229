/*
 * Turns the camera by lending the navigation engine a profile in which every binding means Swivel.
 * Install saves the user's navInfo and overwrites it, the handlers pass input on to the engine,
 * and the destructor puts the saved settings back. The engine's navigating flag is the authority
 * on whether a drag runs; swivelling is a copy taken after each press or reset.
 */
#include "tools/CameraSwivelViewTool.h"

#include "camera/Camera.h"
#include "navigation/CameraNavigation.h"
#include "state/ResourceIds.h"
#include "tools/CameraToolOps.h"
#include "tools/ViewToolObjects.h"
#include "velahost/ViewManager.h"

namespace {}

void CameraSwivelViewTool::Install() {
    InstallViewToolObjects(false);
    // The copy must be taken before the assignments below, or the swivel profile would be restored
    // as the user's settings.
    savedNavInfo = navInfo();
    navInfo().continuous = false;
    navInfo().centerAnchor = false;
    navInfo().height = false;
    navInfo().accelerate = true;
    // All modifier variants get the same motion, so holding shift, ctrl or alt does not switch to
    // another one.
    navInfo().key = navInfo().shiftKey = navInfo().ctrlKey = navInfo().altKey = Swivel;
    navInfo().mouse = navInfo().shiftMouse = navInfo().ctrlMouse = navInfo().altMouse = Swivel;
}

// The shared objects are released while the swivel profile is still in force, and only then do the
// user's settings return. This relies on Install having filled savedNavInfo.
CameraSwivelViewTool::~CameraSwivelViewTool() {
    ReleaseViewToolObjects();
    navInfo() = savedNavInfo;
}

bool CameraSwivelViewTool::OnDataButton(const OrbButtonEvent& event) {
    if (!activeCamera().IsValid()) {
        if (Viewport* viewport = event.GetViewport()) {
            SelectCameraView(viewport->GetViewNumber());
            ShowToolPrompt(kPromptSelectView);
        }
        return true;
    }
    // The swivel runs exactly while the navigation engine runs a drag: a press it does not take
    // (outside the camera view) neither starts nor ends one.
    navigationEditor().OnDataButton(event);
    bool wasSwivelling = swivelling != 0;
    swivelling = navigationEditor().navigating ? 1 : 0;
    // Only a change from 1 to 0 ends the tool. As swivelling is already 0 here, OnResetButton
    // takes its exit path and does not cancel a drag.
    if (wasSwivelling && !swivelling) OnResetButton(&event);
    return true;
}

// A reset during a swivel goes to the engine and keeps the tool running; a further reset, with no
// drag left, ends it.
bool CameraSwivelViewTool::OnResetButton(const OrbButtonEvent* event) {
    if (swivelling) {
        navigationEditor().OnResetButton(event);
        swivelling = navigationEditor().navigating ? 1 : 0;
        return true;
    }
    ExitTool();
    RestartCameraToolIfActive();
    return true;
}

bool CameraSwivelViewTool::OnModelMotion(const OrbButtonEvent& event) {
    return navigationEditor().OnModelMotion(event);
}

bool CameraSwivelViewTool::OnModelNoMotion(const OrbButtonEvent& event) {
    return navigationEditor().OnModelNoMotion(event);
}

// This call carries no event, so the viewport is looked up from the camera view's number.
bool CameraSwivelViewTool::OnModelMotionStopped(int value) {
    Viewport* viewport = IViewManager::GetManager().GetViewport(activeCamera().viewNumber);
    return navigationEditor().ContinueDynamics(viewport, value);
}

bool CameraSwivelViewTool::OnInputDeviceEvent(const InputDeviceEvent& event) {
    return navigationEditor().OnInputDeviceEvent(event);
}
