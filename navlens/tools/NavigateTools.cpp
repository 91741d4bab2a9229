#include "tools/NavigateTools.h"

#include "camera/Camera.h"
#include "editing/CameraHandleEditor.h"
#include "editing/CameraViewMonitor.h"
#include "editing/EditorFlags.h"
#include "navigation/CameraNavigation.h"
#include "state/DisplaySpeeds.h"
#include "state/GuiItemsData.h"
#include "state/ResourceIds.h"
#include "tools/CameraToolOps.h"
#include "tools/CommandSupport.h"
#include "velahost/ViewManager.h"
#include "velahost/XenDialog.h"
#include "velahost/XenResource.h"

namespace {

// The first click of a tool without a camera view: the clicked view becomes the camera view.
// Returns true when it did.
bool SelectViewOnFirstClick(const OrbButtonEvent& event) {
    Viewport* clicked = event.GetViewport();
    if (activeCamera().IsValid() || clicked == nullptr) return false;
    SelectCameraView(clicked->GetViewNumber());
    ShowToolPrompt(kPromptSelectView);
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

// ---- NavigateToolBase ----

void NavigateToolBase::DisconnectCameraObjects() {
    if (HandlesShown()) handleEditor().OnResetButton(nullptr);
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

void NavigateToolBase::DrawDecorations(Viewport* viewport) {
    if (viewport == nullptr) return;
    if (GlyphShown()) DrawCamera(viewport);
    if (navInfo().continuous) navigationEditor().DrawAnchor(viewport);
    if (HandlesShown()) handleEditor().DrawHandles(viewport, viewport->GetIViewDraw());
}

bool NavigateToolBase::OnDataButton(const OrbButtonEvent& event) {
    if (SelectViewOnFirstClick(event)) OnCameraViewSelected();
    // Only a click that an editor took counts: one that changed nothing must not turn the next
    // reset into a mere reset of the editors.
    if (ClickEditors(event, HandlesShown())) navigating = !navigating;
    return true;
}

bool NavigateToolBase::OnResetButton(const OrbButtonEvent* event) {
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

bool NavigateToolBase::OnModelMotion(const OrbButtonEvent& event) {
    if (HandlesShown()) handleEditor().OnModelMotion(event);
    navigationEditor().OnModelMotion(event);
    return true;
}

bool NavigateToolBase::OnModelNoMotion(const OrbButtonEvent& event) {
    if (HandlesShown()) handleEditor().OnModelNoMotion(event);
    navigationEditor().OnModelNoMotion(event);
    return true;
}

bool NavigateToolBase::OnModelMotionStopped(int value) {
    ContinueEditors(HandlesShown(), value);
    return true;
}

bool NavigateToolBase::OnInputDeviceEvent(const InputDeviceEvent& event) {
    return navigationEditor().OnInputDeviceEvent(event);
}

// ---- CameraNavigationViewTool ----

CameraNavigationViewTool::~CameraNavigationViewTool() {
    DisconnectCameraObjects();
}

void CameraNavigationViewTool::Install() {
    PrepareCameraObjects();
}

bool CameraNavigationViewTool::GlyphShown() const {
    return (g_guiItemsData().flags & GuiFlags::kShowCameraHandles) != 0;
}

bool CameraNavigationViewTool::HandlesShown() const {
    return GlyphShown() && navInfo().editcamera;
}

void CameraNavigationViewTool::OnCameraViewSelected() {
    if (navInfo().rollAngle == -1.0) return;
    activeCamera().SetRoll(navInfo().rollAngle);
    navigationEditor().updateState = 1;
    navigationEditor().ApplyCamera(&activeCamera(), false, true);
}

// ---- NavigateViewTool ----

NavigateViewTool::~NavigateViewTool() {
    DisconnectCameraObjects();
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
