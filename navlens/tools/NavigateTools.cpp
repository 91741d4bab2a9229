#include "tools/NavigateTools.h"

#include "camera/Camera.h"
#include "editing/CameraHandleEditor.h"
#include "editing/CameraViewMonitor.h"
#include "frame/GuiItemsData.h"
#include "frame/Messages.h"
#include "frame/Settings.h"
#include "navigation/CameraNavigation.h"
#include "tools/CameraToolOps.h"
#include "tools/CommandSupport.h"
#include "velahost/ViewManager.h"
#include "velahost/XenDialog.h"
#include "velahost/XenResource.h"

namespace {

constexpr int kCameraSelectedPrompt = 2;
constexpr int kMsgPathReleased = 17;

// What both tools undo when they go: the editors' work ends (a running navigation is abandoned and
// its camera restored), the path goes, the camera view is forgotten unless the camera editing tool
// runs, and the view monitor is dropped.
void DisconnectCameraObjects(bool handles) {
    if (handles) handleEditor().OnResetButton(nullptr);
    navigationEditor().OnResetButton(nullptr);
    // The path belongs to the tool; the user is told that the next walk no longer follows it.
    if (navigationEditor().followPath) {
        char text[256] = {};
        if (xenResource_loadFromStringList(text, sizeof(text), nullptr, kMessageList, kMsgPathReleased) ==
            XEN_SUCCESS)
            xenOutput_messageCenter(XEN_MSG_INFO, text, nullptr, 0);
    }
    navigationEditor().FreePath();
    if (!IsCameraToolActive()) activeCamera().viewNumber = XEN_NO_VIEW;
    DetachViewMonitor();
}

// The first click of a tool without a camera view: the clicked view becomes the camera view.
// Returns true when it did.
bool SelectViewOnFirstClick(const OrbButtonEvent& event) {
    Viewport* clicked = event.GetViewport();
    if (activeCamera().IsValid() || clicked == nullptr) return false;
    SelectCameraView(clicked->GetViewNumber());
    ShowToolPrompt(kCameraSelectedPrompt);
    IViewManager& views = IViewManager::GetManager();
    if (Viewport* viewport = views.GetViewport(g_guiItemsData().view)) {
        viewport->NormalizeCamera();
        views.SynchViewportWithViewInfo(viewport, true, true);
    }
    return true;
}

// Passes a click to the editors; true when one of them took it.
bool ClickEditors(const OrbButtonEvent& event, bool handles) {
    const int wasNavigating = navigationEditor().navigating, wasDragging = handleEditor().dragging;
    if (handles) handleEditor().OnDataButton(event);
    navigationEditor().OnDataButton(event);
    return navigationEditor().navigating != wasNavigating ||
           (handles && handleEditor().dragging != wasDragging);
}

void ContinueEditors(bool handles, int value) {
    Viewport* viewport = IViewManager::GetManager().GetViewport(activeCamera().viewNumber);
    if (handles) handleEditor().ContinueDynamics(viewport, value);
    navigationEditor().ContinueDynamics(viewport, value);
}

void DrawCamera(Viewport* viewport) {
    activeCamera().Draw(viewport, viewport->GetIViewDraw());
}

}  // namespace

// ---- CameraNavigationViewTool ----

CameraNavigationViewTool::~CameraNavigationViewTool() {
    DisconnectCameraObjects(HandlesShown());
}

void CameraNavigationViewTool::Install() {
    PrepareCameraObjects();
}

bool CameraNavigationViewTool::HandlesShown() const {
    return (g_guiItemsData().flags & GuiFlags::kShowCameraHandles) != 0 && navInfo().editcamera;
}

void CameraNavigationViewTool::DrawDecorations(Viewport* viewport) {
    if (viewport == nullptr) return;
    if (g_guiItemsData().flags & GuiFlags::kShowCameraHandles) DrawCamera(viewport);
    if (navInfo().continuous) navigationEditor().DrawAnchor(viewport);
    if (HandlesShown()) handleEditor().DrawHandles(viewport, viewport->GetIViewDraw());
}

bool CameraNavigationViewTool::OnDataButton(const OrbButtonEvent& event) {
    if (SelectViewOnFirstClick(event) && navInfo().rollAngle != -1.0) {
        activeCamera().SetRoll(navInfo().rollAngle);
        navigationEditor().updateState = 1;
        navigationEditor().ApplyCamera(&activeCamera(), false, true);
    }
    // Only a click that an editor took counts: one that changed nothing must not turn the next
    // reset into a mere reset of the editors.
    if (ClickEditors(event, HandlesShown())) navigating = !navigating;
    return true;
}

bool CameraNavigationViewTool::OnResetButton(const OrbButtonEvent* event) {
    if (navigating) {
        navigating = false;
        if (HandlesShown()) handleEditor().OnResetButton(event);
        navigationEditor().OnResetButton(event);
        return true;
    }
    ExitTool();
    RestartCameraToolIfActive();
    return true;
}

bool CameraNavigationViewTool::OnModelMotion(const OrbButtonEvent& event) {
    if (HandlesShown()) handleEditor().OnModelMotion(event);
    navigationEditor().OnModelMotion(event);
    return true;
}

bool CameraNavigationViewTool::OnModelNoMotion(const OrbButtonEvent& event) {
    if (HandlesShown()) handleEditor().OnModelNoMotion(event);
    navigationEditor().OnModelNoMotion(event);
    return true;
}

bool CameraNavigationViewTool::OnModelMotionStopped(int value) {
    ContinueEditors(HandlesShown(), value);
    return true;
}

bool CameraNavigationViewTool::OnInputDeviceEvent(const InputDeviceEvent& event) {
    return navigationEditor().OnInputDeviceEvent(event);
}

// ---- NavigateViewTool ----

NavigateViewTool::~NavigateViewTool() {
    DisconnectCameraObjects(true);
    navInfo() = savedSettings;
    // The shown speeds and the options' flags follow what was given back, before the tool settings
    // are synchronised: a speed text that still showed the tool's speed would be taken as new.
    RefreshDisplaySpeeds();
    g_guiItemsData().flags = FlagsFromMirrors(g_guiItemsData().flags);
    if (DialogBoxP dialog = xenDialog_find(XEN_DIALOG_TOOLSETTINGS, nullptr)) xenDialog_itemsSynch(dialog);
}

void NavigateViewTool::Install() {
    PrepareCameraObjects();
    savedSettings = navInfo();
    navInfo().accelerate = true;
    navInfo().centerAnchor = true;
    navInfo().key = Navigate;
    navInfo().shiftKey = Swivel;
    navInfo().ctrlKey = Float;
    navInfo().altKey = Glide;
    navInfo().mouse = Swivel;
    navInfo().shiftMouse = Float;
    navInfo().ctrlMouse = Glide;
    navInfo().altMouse = Slide;
}

void NavigateViewTool::DrawDecorations(Viewport* viewport) {
    if (viewport == nullptr) return;
    DrawCamera(viewport);
    handleEditor().DrawHandles(viewport, viewport->GetIViewDraw());
    if (navInfo().continuous) navigationEditor().DrawAnchor(viewport);
}

bool NavigateViewTool::OnDataButton(const OrbButtonEvent& event) {
    SelectViewOnFirstClick(event);
    if (ClickEditors(event, true)) navigating = !navigating;
    return true;
}

bool NavigateViewTool::OnResetButton(const OrbButtonEvent* event) {
    if (navigating) {
        navigating = false;
        handleEditor().OnResetButton(event);
        navigationEditor().OnResetButton(event);
        return true;
    }
    ExitTool();
    RestartCameraToolIfActive();
    return true;
}

bool NavigateViewTool::OnModelMotion(const OrbButtonEvent& event) {
    handleEditor().OnModelMotion(event);
    navigationEditor().OnModelMotion(event);
    return true;
}

bool NavigateViewTool::OnModelNoMotion(const OrbButtonEvent& event) {
    handleEditor().OnModelNoMotion(event);
    navigationEditor().OnModelNoMotion(event);
    return true;
}

bool NavigateViewTool::OnModelMotionStopped(int value) {
    ContinueEditors(true, value);
    return true;
}

bool NavigateViewTool::OnInputDeviceEvent(const InputDeviceEvent& event) {
    return navigationEditor().OnInputDeviceEvent(event);
}
