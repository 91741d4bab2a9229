/*
 * Turns button, motion and input device events into camera steps. The first data click saves the
 * camera in startCamera, sets the anchor and raises navigating, which lets the motion handlers
 * act; they step through StepByMouse, once per motion event or in a timed loop while the cursor
 * rests. A second data click keeps the camera reached, while a reset copies startCamera back, and
 * both return the speed factor and the mouse filter to their idle state. Input device reports need
 * no running navigation and move the camera directly.
 */
#include "navigation/CameraNavigation.h"

#include <algorithm>
#include <cmath>

#include "camera/DrawingAids.h"
#include "navigation/MouseFilter.h"
#include "state/PluginState.h"

CameraNavigation::~CameraNavigation() {
    FreePath();
}

namespace {

bool InCameraView(const Camera* camera, const OrbButtonEvent& event) {
    // The null test comes first because the motion handlers pass their camera on unchecked and
    // rely on this function to reject a missing one.
    return camera != nullptr && camera->IsValid() && event.GetViewNum() == camera->viewNumber;
}

// Shows the tool settings window and gives it the input focus, so that keys reach the
// navigation key monitor.
void FocusToolSettings() {
    DialogBoxP toolSettings = xenToolSettings_get();
    if (toolSettings == nullptr) return;
    WindowHandle window = xenDialog_getWindow(toolSettings);
    if (window == nullptr) return;
    if (!xenWindow_isVisible(window)) xenWindow_show(window);
    xenWindow_setInputFocusExt(window, 1, 0, 0);
}

HCURSOR NavigationCursor() {
    // A reference into the shared state, so the cursor is loaded once and reused; after a failed
    // load it is still null and the next call tries again.
    HCURSOR& cursor = navigationCursor();
    if (cursor == nullptr)
        cursor = LoadCursorA(reinterpret_cast<HINSTANCE>(g_moduleInstance), MAKEINTRESOURCEA(1001));
    return cursor;
}

}  // namespace

void CameraNavigation::GiveCursorBack() {
    if (camera != nullptr) xenWindow_setCursor(xenWindow_viewWindowGet(camera->viewNumber), nullptr);
}

bool CameraNavigation::OnDataButton(const OrbButtonEvent& event) {
    if (camera == nullptr || settings == nullptr || !InCameraView(camera, event)) return true;
    const int view = camera->viewNumber;
    if (navigating == 0) {
        // Must come before startCamera is filled: a reset then returns to the camera aimed along
        // the path, not to the one before the click.
        if (followPath) AimAlongPath();
        inDynamics = true;
        FocusToolSettings();
        SuspendAids();
        navigating = 1;
        startCamera.CopyFrom(*camera);
        startPoint = event.GetPoint();
        anchor = event.GetViewPoint();
        GetCursorPos(&cursorAnchor);
        mouseFilterState().startTick = GetTickCount();
        InstallMouseFilter(true);
        if (settings->centerAnchor) {
            ScreenRect rect{};
            if (xenWindow_contentRectGetGlobal(&rect, xenWindow_viewWindowGet(view)) == XEN_SUCCESS) {
                const int cx = (rect.left + rect.right) / 2;
                const int cy = (rect.top + rect.bottom) / 2;
                const DPoint3d& viewPoint = event.GetViewPoint();
                POINT cursor{};
                GetCursorPos(&cursor);
                // Shifts the cursor by the distance from the click to the centre instead of
                // placing it at the centre's own coordinates. With the centre at (400, 300), the
                // click at (150, 200) and the cursor at (170, 240), it goes to (420, 340).
                SetCursorPos(int(cursor.x + cx - int(viewPoint.x)), int(cursor.y + cy - int(viewPoint.y)));
                anchor = DPoint3d{double(cx), double(cy), 0.0};
                // Read again after the shift; otherwise the cursor would later be put back at the
                // click and not at the new anchor.
                if (!settings->continuous) GetCursorPos(&cursorAnchor);
                const DPoint3d centre{double(cx), double(cy), 0.0};
                // The design point has to follow the anchor to the centre, or the two would
                // describe different places.
                xenView_screenToPoint(&startPoint, &centre, view);
            }
        }
        if (!settings->continuous) xenWindow_setCursor(xenWindow_viewWindowGet(view), NavigationCursor());
        return true;
    }
    navigating = 0;
    startCamera.CopyFrom(*camera);
    // The loop's 25 ms steps leave a quarter factor behind; key steps after the navigation are whole.
    settings->speedFactor = 1.0;
    mouseFilterState().startTick = 0;
    InstallMouseFilter(false);
    startPoint = DPoint3d{};
    anchor = DPoint3d{};
    if (!settings->continuous) GiveCursorBack();
    inDynamics = false;
    updateState = 1;
    ApplyCamera(camera, false, true);
    return true;
}

bool CameraNavigation::OnResetButton(const OrbButtonEvent* event) {
    if (camera == nullptr || navigating == 0) return true;
    // A null event skips the view test, so a caller without an event can still end the navigation.
    if (event != nullptr && !InCameraView(camera, *event)) return true;
    camera->CopyFrom(startCamera);
    inDynamics = false;
    updateState = 1;
    ApplyCamera(camera, false, false);
    navigating = 0;
    // Unlike the data click, a reset also works without settings: the camera is restored and only
    // the steps that need settings are left out.
    if (settings != nullptr) settings->speedFactor = 1.0;
    mouseFilterState().startTick = 0;
    InstallMouseFilter(false);
    if (settings != nullptr && !settings->continuous) GiveCursorBack();
    return true;
}

bool CameraNavigation::StepByMouse(const OrbButtonEvent& event, StepApply apply) {
    if (camera == nullptr || settings == nullptr) return false;
    // The qualifiers are read at each step, so pressing or releasing one during a navigation
    // changes the mode from the next step on.
    if (!MouseStep(settings->ModeForQualifier(statedataP->qualifierMask, false), event)) return false;
    if (apply == StepApply::kFull) ApplyCamera(camera, true, false);
    if (apply == StepApply::kQuick) ApplyCameraQuick(camera);
    return true;
}

bool CameraNavigation::OnModelMotion(const OrbButtonEvent& event) {
    if (navigating == 0 || settings == nullptr || !InCameraView(camera, event)) return true;
    StepByMouse(event, StepApply::kFull);
    return true;
}

bool CameraNavigation::OnModelNoMotion(const OrbButtonEvent& event) {
    if (navigating == 0 || settings == nullptr || !settings->continuous || !InCameraView(camera, event))
        return true;
    Viewport* viewport = IViewManager::GetManager().GetViewport(camera->viewNumber);
    if (viewport == nullptr) return true;
    const int view = camera->viewNumber;
    int code = XEN_DYNAMIC_DONE;
    do {
        // Unsigned subtraction stays right when the tick count wraps round to 0. If the last step
        // was 10 ms ago, the loop sleeps for the remaining 15 ms.
        const DWORD elapsed = GetTickCount() - lastLoopTick;
        if (elapsed < kLoopInterval) Sleep(kLoopInterval - elapsed);
        lastLoopTick = GetTickCount();
        // The same event serves each pass: the resting cursor keeps its deflection from the
        // anchor, and that keeps the camera moving.
        StepByMouse(event, StepApply::kQuick);
        DynamicUpdateInfo info;
        info.stopInterval = viewport->GetDynamicsStopInterval();
        info.budget = dynamicBudget();
        code = UpdateDynamic(viewport, info);
        MSG message{};
        // Only peeks, so the button release stays in the queue for the host; the changed code ends
        // the loop.
        if (xenWin32_restrictedPeekMessage(&message, view, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE)) code = 8;
    } while (code == XEN_DYNAMIC_DONE || code == XEN_DYNAMIC_ABORT_HOST);
    return true;
}

bool CameraNavigation::OnInputDeviceEvent(const InputDeviceEvent& event) {
    if (camera == nullptr || settings == nullptr) return false;
    Viewport* viewport = IViewManager::GetManager().GetViewport(camera->viewNumber);
    if (viewport == nullptr) return false;
    const bool lateral = std::fabs(event.tx) > 1.0 || std::fabs(event.ty) > 1.0;
    const bool depth = std::fabs(event.tz) > 1.0;
    const DVec3d r = event.rotation;
    const bool turning = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z) * event.rotationScale > 1.0;
    if (!lateral && !depth && !turning) return false;
    ScreenRect rect{};
    viewport->GetViewRect(&rect, XEN_COORD_VIEW);
    // The longer side of the view, with both border pixels counted: 0 to 1279 by 0 to 959 gives
    // 1280. Moves therefore grow with the size of the view.
    const double w = std::max(rect.right - rect.left + 1, rect.bottom - rect.top + 1);
    const int mode = settings->ModeForQualifier(statedataP->qualifierMask, false);
    const double f =
        viewport->GetDynamicsStopInterval() * settings->speedFactor * event.rotationScale * 0.001;
    if (lateral) {
        // With a step distance of 2 and w = 1000, s is 1.0, so a tx of 3 slides the camera by 3.
        // The height setting drops the vertical part and leaves the sideways one.
        const double s = settings->StepDistance(Slide, false) * w * 0.0005;
        MoveSlide(Slide, settings->height ? 0.0 : s * event.ty, s * event.tx);
    }
    // The minus sign makes a positive tz move the camera backward, as MoveForward counts forward
    // as positive.
    if (depth) MoveForward(mode, -settings->StepDistance(mode, false) * w * event.tz * 0.0005, 0.0);
    if (turning) camera->Move(0, 0, 0, r.y * f, r.x * f, true, false);
    xenWindow_cursorTurnOff();
    xenMagnet_clear();
    updateState = 1;
    // One apply shows the slide, the forward move and the turn of a report together.
    ApplyCamera(camera, true, !IViewManager::GetManager().CheckInputDeviceStop());
    return true;
}

void CameraNavigation::DrawAnchor(Viewport* viewport) {
    if (camera == nullptr || viewport == nullptr || navigating == 0) return;
    if (OrbTool::GetActiveViewTool() == nullptr) return;
    if (viewport != IViewManager::GetManager().GetViewport(camera->viewNumber)) return;
    if (viewport != OrbTool::GetCurrentButtonEvent().GetViewport()) return;
    const DPoint3d screen{anchor.x, anchor.y, 0.0};
    DPoint3d point{};
    viewport->ScreenToView(&point, &screen, 1);
    IViewDraw* draw = viewport->GetIViewDraw();
    if (draw == nullptr) return;
    const TrgbColor background = viewport->GetBackgroundColor();
    // The point is drawn twice at the same place and the order counts: the contrast colour must
    // come last to lie on top of the background colour.
    viewport->SetSymbologyRGB(background, background, 6, 0);
    draw->DrawPointStringInView(1, &point);
    const TrgbColor contrast = viewport->GetContrastToBackgroundColor();
    viewport->SetSymbologyRGB(contrast, contrast, 4, 0);
    draw->DrawPointStringInView(1, &point);
}
