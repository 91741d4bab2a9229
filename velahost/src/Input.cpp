/*
 * Drains the host message queue and turns each message into cursor state, events and handler
 * calls. A mouse message first meets the filter registered for its window and kind; if that does
 * not consume it, the shared cursor state is updated, a button event is built from it, and
 * monitors, view command, input generator or active tool get their turn. Key presses go to the
 * input monitors alone. Tools that exit during a message are released once it has been handled.
 */
#include "Input.h"

#include <cmath>

#include "Host.h"
#include "ViewportImpl.h"
#include "velahost/HostSession.h"
#include "velahost/XenSystem.h"
#include "velahost/XenView.h"

namespace velahost {

bool InputGeneratorActive();
XenGenericFunc StateFunction(int slot);
bool ViewCommandActive();
bool FeedViewCommand(int view);

namespace {

// Monitors are asked in slot order, and the first to return nonzero consumes the event: later
// slots and the normal handling are skipped.
int CallMonitors(const XenInputEvent& e) {
    for (XenInputMonitorFunc f : Host::Get().inputMonitors)
        if (f && f(&e)) return 1;
    return 0;
}

void UpdateState(View& v, int x, int y, WPARAM wParam) {
    Host& h = Host::Get();
    // Message coordinates are relative to the view, the cursor state is in screen pixels: x = 30
    // in a view whose left edge is 420 gives 450.
    statedataP->cursorX = x + v.model.rect.left;
    statedataP->cursorY = y + v.model.rect.top;
    int q = int(wParam & (MK_SHIFT | MK_CONTROL));
    // wParam has no bit for Alt, so it comes from the set of held keys.
    if (KeysDown().count(VK_MENU)) q |= XEN_QUALIFIER_ALT;
    statedataP->qualifierMask = q;
    statedataP->cursorWindow = &v.window;
    DPoint3d screen{double(statedataP->cursorX), double(statedataP->cursorY), 0}, point;
    // When the conversion fails, the points of the previous event stay in place.
    if (xenView_screenToPoint(&point, &screen, v.window.view) == XEN_SUCCESS) {
        statedataP->currentPoint = point;
        statedataP->rawPoint = point;
    }
    h.selectedView = v.window.view;
}

void HandleMouse(const MSG& m) {
    Host& h = Host::Get();
    XenWindow* w = m.hwnd ? m.hwnd->window : nullptr;
    if (!w || w->kind != 0) return;
    View& v = h.views[w->view];
    if (!v.active) return;
    UpdateState(v, GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam), m.wParam);
    BuildHostEvent(&h.currentEvent);
    // Handlers get a copy, so rebuilding currentEvent while they run does not change the event in
    // their hands.
    OrbButtonEvent ev = h.currentEvent;
    XenInputEvent ie{XEN_INPUT_BUTTON,   0, 0, 0, statedataP->qualifierMask, w, statedataP->cursorX,
                     statedataP->cursorY};
    switch (m.message) {
        case WM_MOUSEMOVE:
            // Motion goes straight to the tool, without asking the input monitors.
            if (ToolRef t{ActiveTool()}) t->OnModelMotion(ev);
            break;
        case WM_LBUTTONDOWN:
            ie.action = XEN_ACTION_DATA;
            // State 2 marks a press and 1 a release.
            ie.state = 2;
            if (CallMonitors(ie)) break;
            // A view command that does not take the point lets the press fall through to the input
            // generator or the tool.
            if (ViewCommandActive() && FeedViewCommand(w->view)) break;
            if (InputGeneratorActive()) {
                if (auto f = reinterpret_cast<XenDataPointFunc>(StateFunction(1))) f(&ev.GetPoint(), w->view);
                break;
            }
            if (ToolRef t{ActiveTool()}) t->OnDataButton(ev);
            // Reached only when nothing above claimed the press, and after the tool has handled
            // it.
            xenMagnet_clear();
            break;
        case WM_RBUTTONDOWN:
            ie.action = XEN_ACTION_RESET;
            ie.state = 2;
            if (CallMonitors(ie)) break;
            // For a reset the input generator comes before the view command, the reverse of the
            // order for a data press.
            if (InputGeneratorActive()) {
                if (auto f = reinterpret_cast<XenResetFunc>(StateFunction(2))) f();
                break;
            }
            if (ViewCommandActive()) {
                xenState_exitViewCommand(0);
                break;
            }
            if (ToolRef t{ActiveTool()}) t->OnResetButton(&ev);
            xenMagnet_clear();
            break;
        case WM_LBUTTONUP:
            ie.action = XEN_ACTION_DATA;
            ie.state = 1;
            if (CallMonitors(ie)) break;
            if (ToolRef t{ActiveTool()}) t->OnDataButtonUp(ev);
            break;
        case WM_RBUTTONUP:
            ie.action = XEN_ACTION_RESET;
            ie.state = 1;
            CallMonitors(ie);
            break;
        default:
            break;
    }
}

void HandleKey(const MSG& m) {
    if (m.message != WM_KEYDOWN) return;
    uint32_t code = uint32_t(m.lParam);  // the host key code travels in lParam
    // A key message without a window is reported against the window that has the input focus.
    XenInputEvent ie{XEN_INPUT_KEY,
                     0,
                     2,
                     code,
                     statedataP->qualifierMask,
                     m.hwnd ? m.hwnd->window : xenWindow_getInputFocus(),
                     statedataP->cursorX,
                     statedataP->cursorY};
    CallMonitors(ie);
}

}  // namespace

// The pointer is borrowed; callers wrap it in a ToolRef before calling into the tool.
OrbTool* ActiveTool() {
    Host& h = Host::Get();
    return h.viewTool ? h.viewTool : h.primitiveTool;
}

void BuildHostEvent(OrbButtonEvent* event) {
    Host& h = Host::Get();
    XenWindow* w = statedataP->cursorWindow;
    Viewport* vp = nullptr;
    if (w && w->kind == 0) vp = IViewManager::GetManager().GetViewport(w->view);
    DPoint3d screen{double(statedataP->cursorX), double(statedataP->cursorY), 0};
    DPoint3d tentative;
    // A placed tentative point wins over the cursor (kind 2). If it cannot be fetched, the current
    // point is used, with kind 1 when locked and 0 otherwise.
    if (xenTentPoint_isActive() && xenSnap_getPoint(&tentative) == XEN_SUCCESS) {
        event->Init(&tentative, &statedataP->rawPoint, &screen, vp, 2, 400, statedataP->qualifierMask);
        return;
    }
    event->Init(&statedataP->currentPoint, &statedataP->rawPoint, &screen, vp,
                statedataP->pointLocked ? 1 : 0, 400, statedataP->qualifierMask);
    (void)h;
}

void DispatchQueue() {
    Host& h = Host::Get();
    // Handlers may queue further messages, so one call stops after 100000 and leaves the rest
    // queued.
    for (int guard = 0; guard < 100000 && !h.queue.empty(); ++guard) {
        MSG m = h.queue.front();
        // The message is copied and removed before dispatch, so a handler that queues or
        // dispatches messages itself does not meet it again.
        h.queue.pop_front();
        if (m.message >= WM_MOUSEMOVE && m.message <= WM_MOUSELAST) {
            auto it = Filters().find({m.hwnd, m.message});
            if (it != Filters().end()) {
                // The filter consumes the message by writing anything but -1 here.
                int result = -1;
                it->second(m.hwnd, m.message, m.wParam, m.lParam, &result);
                if (result != -1) {
                    h.FlushReleasedTools();
                    continue;
                }
            }
            HandleMouse(m);
        } else {
            HandleKey(m);
        }
        h.FlushReleasedTools();
    }
}

}  // namespace velahost
