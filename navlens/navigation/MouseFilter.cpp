/*
 * Steers the camera from raw mouse messages before the host acts on them, and turns the release
 * that ends a drag into a tool click. InstallMouseFilter resets the drag counters and registers
 * MouseFilter for the mouse messages of the host's windows. MouseFilter passes on what does not
 * concern it, asks IsDragRelease about releases, and for motion writes the new cursor into the
 * host's state before BuildButtonEvent reads it back as the event for the engine. The parts share
 * mouseFilterState and the engine's anchor, from which drag distances are measured.
 */
#include "navigation/MouseFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "camera/Camera.h"
#include "navigation/CameraNavigation.h"
#include "navigation/NavigationKeys.h"
#include "state/NavInfo.h"

namespace {

constexpr UINT kFirstMouseMessage = WM_MOUSEMOVE;
constexpr UINT kLastMouseMessage = 0x20D;

// The filter is registered per window and per message, both ends of the range included, so each
// call makes 14 registrations. Adding and removing must cover the same range, or some would stay
// behind.
void RegisterOn(HWND native, bool on) {
    if (native == nullptr) return;
    for (UINT message = kFirstMouseMessage; message <= kLastMouseMessage; ++message)
        xenWin32_getInternalData(MouseFilter, XEN_WIN32_FILTER, on ? XEN_WIN32_ADD : XEN_WIN32_REMOVE, native,
                                 message);
}

// Both entries are cleared first, so an action missing from the map leaves a default entry. The
// first entry found for an action wins, and entries that cannot be read are skipped.
void FindButtons() {
    MouseFilterState& s = mouseFilterState();
    s.dataButton = ButtonInfo{};
    s.resetButton = ButtonInfo{};
    bool haveData = false, haveReset = false;
    for (int entry = 0; entry < 16 && !(haveData && haveReset); ++entry) {
        ButtonInfo info{};
        if (xenButtonMap_getButtonInfo(entry, &info) != XEN_SUCCESS) continue;
        if (!haveReset && info.actionCode == XEN_ACTION_RESET) {
            s.resetButton = info;
            haveReset = true;
        } else if (!haveData && info.actionCode == XEN_ACTION_DATA) {
            s.dataButton = info;
            haveData = true;
        }
    }
}

NavInfo& Settings() {
    return navigationEditor().settings != nullptr ? *navigationEditor().settings : navInfo();
}

int ButtonOf(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            return 1;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            return 2;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return 3;
        default:
            return 0;
    }
}

// Fraction of the view's width that a drag must exceed. In a view 1100 pixels wide, kinds 1, 2 and
// 3 give 4, 2 and 13 pixels after truncation, and the default gives 9.
double DragThresholdFactor() {
    switch (userPrefsP->dragThresholdKind) {
        case 1:
            return 0.004;
        case 2:
            return 0.002;
        case 3:
            return 0.0125;
        default:
            return 1.0 / 120.0;
    }
}

// Whether the message's cursor lies strictly inside view `view`'s window and over a window of that
// view. The position and window are those of the message itself: the host updates its own cursor
// state only after the filters have seen the message.
bool MessageInCameraView(HWND window, LPARAM lParam, int view) {
    WindowHandle viewWindow = xenWindow_viewWindowGet(view);
    WindowHandle under =
        window != nullptr ? reinterpret_cast<WindowHandle>(GetWindowLongA(window, 0)) : nullptr;
    ScreenRect rect{}, underRect{};
    if (viewWindow == nullptr || under == nullptr ||
        xenWindow_contentRectGetGlobal(&rect, viewWindow) != XEN_SUCCESS ||
        xenWindow_contentRectGetGlobal(&underRect, under) != XEN_SUCCESS)
        return false;
    // The message position is relative to its own window, so that window's origin makes it global:
    // x 50 in a window starting at 300 is 350.
    const int x = GET_X_LPARAM(lParam) + underRect.left, y = GET_Y_LPARAM(lParam) + underRect.top;
    if (!(x > rect.left && x < rect.right && y > rect.top && y < rect.bottom)) return false;
    return under == viewWindow || xenWindow_getViewNumber(under) == view;
}

}  // namespace

void InstallMouseFilter(bool on) {
    MouseFilterState& s = mouseFilterState();
    // A repeated call returns before the resets below, so it cannot disturb the counters of a drag
    // in progress.
    if (on == s.filterInstalled) return;
    s.releaseHandled = false;
    s.dragTravel = 0;
    const int count = xenWin32_getNativeWindowCount();
    for (int i = 0; i < count; ++i) RegisterOn(xenWin32_getNativeWindow(i), on);
    xenWindow_setEventFunction(1, on ? OnWindowEvent : nullptr);
    s.filterInstalled = on;
    if (on) {
        GetCursorPos(&navigationEditor().cursorAnchor);
        FindButtons();
    }
}

void OnWindowEvent(WindowHandle window, int event) {
    if (event == 1) RegisterOn(xenWindow_getNativeHandle(window), true);
    if (event == 2) RegisterOn(xenWindow_getNativeHandle(window), false);
}

DWORD PeekKeyboard(bool* waiting, bool* navigationKey) {
    *navigationKey = false;
    *waiting = GetQueueStatus(QS_KEY) != 0;
    MSG message{};
    // The queue status alone does not guarantee a message that can be fetched, so the peek has the
    // last word and clears *waiting when it finds none.
    if (!*waiting || !PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYLAST, PM_NOREMOVE)) {
        *waiting = false;
        return 0xFFFFFFFF;
    }
    if (message.message == WM_KEYDOWN && IsNavigationVirtualKey(uint32_t(message.wParam)))
        *navigationKey = true;
    return message.time;
}

bool IsDragRelease(UINT message) {
    MouseFilterState& s = mouseFilterState();
    if (s.releaseHandled || message == WM_MOUSEMOVE) return false;
    int button = 0;
    if (message == WM_LBUTTONUP) button = 1;
    if (message == WM_RBUTTONUP) button = 2;
    if (message == WM_MBUTTONUP) button = 3;
    if (button == 0) return false;
    if (!(s.dataButton.state < 0 && s.dataButton.buttonNumber == button)) return false;
    // Set before distance and time are tested, so a short first click uses up the check: later
    // releases in the same navigation no longer count as the end of a drag.
    s.releaseHandled = true;
    ScreenRect rect{};
    if (xenWindow_contentRectGetGlobal(&rect, xenWindow_viewWindowGet(activeCamera().viewNumber)) !=
        XEN_SUCCESS)
        return false;
    const int threshold = int(std::trunc((rect.right - rect.left) * DragThresholdFactor()));
    POINT cursor{};
    GetCursorPos(&cursor);
    int moved = std::abs(int(cursor.x) - int(std::trunc(navigationEditor().anchor.x))) +
                std::abs(int(cursor.y) - int(std::trunc(navigationEditor().anchor.y)));
    // A cursor put back to the anchor after each step is released there: what counts is how far
    // the mouse was dragged.
    if (!Settings().continuous) moved = std::max(moved, s.dragTravel);
    // Both limits are exclusive: with a threshold of 9, a distance of 9 is still a click and 10 is
    // a drag. The unsigned subtraction stays correct when the tick counter wraps to zero.
    return moved > threshold && GetTickCount() - s.startTick > 50;
}

int ButtonToToolEvent(UINT message, WPARAM, int* result) {
    const MouseFilterState& s = mouseFilterState();
    const int button = ButtonOf(message);
    OrbTool* tool = OrbTool::GetActiveViewTool();
    const bool navigationTool = tool != nullptr && dynamic_cast<DragReleaseTarget*>(tool) != nullptr;
    // Reset is tested first, so it wins if both actions share a button. Button 3 also counts as a
    // data click, whatever button the data entry names. Without a navigation tool no click is
    // sent, but *result is set all the same.
    if (s.resetButton.state < 0 && s.resetButton.buttonNumber == button) {
        if (navigationTool) {
            OrbButtonEvent event;
            BuildButtonEvent(&event);
            tool->OnResetButton(&event);
        }
    } else if (s.dataButton.state < 0 && (s.dataButton.buttonNumber == button || button == 3)) {
        if (navigationTool) {
            OrbButtonEvent event;
            BuildButtonEvent(&event);
            tool->OnDataButton(event);
        }
    }
    *result = (message == WM_LBUTTONUP || message == WM_MBUTTONUP) ? -2 : 0;
    return 0;
}

void BuildButtonEvent(OrbButtonEvent* event) {
    DPoint3d point = statedataP->currentPoint;
    int view = xenWindow_getViewNumber(statedataP->cursorWindow);
    int kind = statedataP->pointLocked ? 1 : 0;
    const bool snapped = xenSnap_isActive();
    // An active snap or tentative point replaces both the point and the view. Snap takes
    // precedence in the kind: 3 for a snap, 2 for a tentative point, 1 for a locked point, 0
    // otherwise.
    if (xenTentPoint_isActive() || snapped) {
        xenSnap_getPoint(&point);
        view = xenSnap_getView();
        kind = snapped ? 3 : 2;
    }
    const DPoint3d raw = statedataP->rawPoint;
    const DPoint3d viewPoint{double(statedataP->cursorX), double(statedataP->cursorY), 0.0};
    // A view number outside the host's range gives the event a null viewport instead of a lookup
    // with a bad index.
    Viewport* viewport =
        (view >= 0 && view < XEN_MAX_VIEWS) ? IViewManager::GetManager().GetViewport(view) : nullptr;
    event->Init(&point, &raw, &viewPoint, viewport, kind, 400, statedataP->qualifierMask);
}

int MouseFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int* result) {
    MouseFilterState& s = mouseFilterState();
    NavInfo& settings = Settings();
    const int view = activeCamera().viewNumber;
    if (settings.continuous && !MessageInCameraView(window, lParam, view)) {
        s.ignoreMotion = true;
        *result = -1;
        return -1;
    }
    // The first move after the cursor comes back into the camera view is passed on without a step.
    // A button message clears the flag as well but is still examined below.
    if (s.ignoreMotion) {
        s.ignoreMotion = false;
        if (message == WM_MOUSEMOVE) {
            *result = -1;
            return -1;
        }
    }
    *result = -1;
    WindowHandle hostWindow = reinterpret_cast<WindowHandle>(GetWindowLongA(window, 0));
    if (hostWindow == nullptr) return 0;
    if (IsDragRelease(message)) return ButtonToToolEvent(message, wParam, result);
    if (message != WM_MOUSEMOVE) return 0;

    bool keyWaiting = false, navigationKey = false;
    const DWORD keyTime = PeekKeyboard(&keyWaiting, &navigationKey);
    LPARAM position = lParam;
    if (keyWaiting && GetQueueStatus(QS_MOUSEMOVE) != 0) {
        MSG queued{};
        // Drops moves older than the waiting key and keeps the position of the last one dropped.
        // With moves at 100, 110 and 130 and a key at 120, the first two are removed, the position
        // is that of 110, and the move at 130 ends the loop.
        while (PeekMessageA(&queued, window, kFirstMouseMessage, kLastMouseMessage, PM_NOREMOVE)) {
            if (queued.message == WM_MOUSEMOVE && queued.time < keyTime) {
                PeekMessageA(&queued, window, kFirstMouseMessage, kLastMouseMessage, PM_REMOVE);
                position = queued.lParam;
                continue;
            }
            if (queued.message != WM_MOUSEMOVE) {
                // A button message is next in the queue: over a view window the current move goes
                // to the host without a step, elsewhere the button is handed to the tool at once.
                if (xenWindow_getViewNumber(hostWindow) >= 0) return 0;
                return ButtonToToolEvent(queued.message, queued.wParam, result);
            }
            break;
        }
    }

    *result = 0;
    ScreenRect rect{};
    xenWindow_contentRectGetGlobal(&rect, hostWindow);
    const int x = GET_X_LPARAM(position) + rect.left;
    const int y = GET_Y_LPARAM(position) + rect.top;
    // Without continuous navigation an unchanged position makes no step, yet the message counts as
    // handled. In continuous navigation it still makes one.
    if (!settings.continuous && x == statedataP->cursorX && y == statedataP->cursorY) return 0;
    // Only ever grows here: with the anchor at (400, 300), a move to (412, 305) records 17, and
    // coming back to (402, 300) leaves it at 17.
    s.dragTravel = std::max(s.dragTravel, std::abs(x - int(std::trunc(navigationEditor().anchor.x))) +
                                              std::abs(y - int(std::trunc(navigationEditor().anchor.y))));
    statedataP->cursorX = x;
    statedataP->cursorY = y;
    // Mouse messages carry Shift (4) and Ctrl (8) but not Alt, which is therefore read from the
    // keyboard as 0x10. Ctrl and Alt together give 0x18.
    statedataP->qualifierMask =
        int(wParam & (MK_SHIFT | MK_CONTROL)) | (GetAsyncKeyState(VK_MENU) < 0 ? 0x10 : 0);
    // The camera's own view window is stored, even if the message came from another window over
    // it, so that BuildButtonEvent finds the camera's viewport.
    statedataP->cursorWindow = xenWindow_viewWindowGet(view);
    OrbButtonEvent event;
    BuildButtonEvent(&event);
    // A waiting navigation key applies the camera with its own step.
    navigationEditor().StepByMouse(
        event, navigationKey ? CameraNavigation::StepApply::kNone : CameraNavigation::StepApply::kFull);
    return 0;
}
