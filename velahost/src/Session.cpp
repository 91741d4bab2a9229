// The session side of the host: reset, preference file, scripted input, clock and messages.
#include <algorithm>

#include "Host.h"
#include "Input.h"
#include "ViewportImpl.h"
#include "velahost/HostSession.h"
#include "velahost/XenView.h"

namespace velahost {

namespace {

// x and y are relative to the view. lParam carries them as they are, while pt gets screen
// coordinates: with the view's left edge at 420, x = 15 gives pt.x = 435. The message just waits
// in the queue until DispatchQueue runs, and an unknown view drops it.
void Enqueue(int view, UINT message, int x, int y, WPARAM wParam, LPARAM lParamOverride = 0,
             bool useOverride = false) {
    Host& h = Host::Get();
    View* v = h.GetView(view);
    if (!v) return;
    MSG m{};
    m.hwnd = v->window.native;
    m.message = message;
    m.wParam = wParam;
    m.lParam = useOverride ? lParamOverride : MAKELPARAM(x, y);
    m.time = h.clock;
    m.pt = {v->model.rect.left + x, v->model.rect.top + y};
    h.queue.push_back(m);
}

// Alt is left out because mouse messages have no wParam bit for it; AltScope carries it instead.
WPARAM QualifierBits(int qualifier) {
    return WPARAM(qualifier & (XEN_QUALIFIER_SHIFT | XEN_QUALIFIER_CTRL));
}

// Alt travels as a held key (GetAsyncKeyState) for the duration of one input.
struct AltScope {
    explicit AltScope(int qualifier) : on((qualifier & XEN_QUALIFIER_ALT) != 0) {
        if (on) KeysDown().insert(VK_MENU);
    }
    ~AltScope() {
        if (on) KeysDown().erase(VK_MENU);
    }
    bool on;
};

// Called before the messages are dispatched, so that a handler asking for the physical cursor sees
// the position of the input being handled.
void MoveCursor(int view, int x, int y) {
    View* v = Host::Get().GetView(view);
    if (v) Host::Get().physicalCursor = {v->model.rect.left + x, v->model.rect.top + y};
}

}  // namespace

// Plug-ins go first, from the back of the list, while the old Host still stands; the loop ends
// because UnloadPlugin takes the entry off the list. Then the default command replaces the running
// tool, released tools are flushed, and the Host is renewed last, after which h is not used.
void ResetSession() {
    Host& h = Host::Get();
    while (!h.plugins.empty()) UnloadPlugin(h.plugins.back()->name);
    xenState_startDefaultCommand();
    h.FlushReleasedTools();
    Host::Renew();
}

void SetPreferenceFile(const std::string& path) {
    Host::Get().preferencePath = path;
}

void DataButton(int view, int x, int y, int qualifier) {
    AltScope alt(qualifier);
    MoveCursor(view, x, y);
    // The 1 is the left button's bit in wParam, set while the button is down and clear in the up
    // message. Both messages are queued before dispatch, so the release is already waiting while
    // the press is handled.
    Enqueue(view, WM_LBUTTONDOWN, x, y, QualifierBits(qualifier) | 1);
    Enqueue(view, WM_LBUTTONUP, x, y, QualifierBits(qualifier));
    DispatchQueue();
}

void ResetButton(int view, int x, int y, int qualifier) {
    AltScope alt(qualifier);
    MoveCursor(view, x, y);
    // Here 2 is the right button's bit.
    Enqueue(view, WM_RBUTTONDOWN, x, y, QualifierBits(qualifier) | 2);
    Enqueue(view, WM_RBUTTONUP, x, y, QualifierBits(qualifier));
    DispatchQueue();
}

// Sends the down message alone; a later Release with the same button completes it, with calls to
// Motion in between for a drag. A button other than kResetButton counts as the left one.
void Press(int view, int x, int y, int button, int qualifier) {
    AltScope alt(qualifier);
    MoveCursor(view, x, y);
    bool reset = button == kResetButton;
    Enqueue(view, reset ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, x, y, QualifierBits(qualifier) | (reset ? 2 : 1));
    DispatchQueue();
}

void Release(int view, int x, int y, int button, int qualifier) {
    AltScope alt(qualifier);
    MoveCursor(view, x, y);
    Enqueue(view, button == kResetButton ? WM_RBUTTONUP : WM_LBUTTONUP, x, y, QualifierBits(qualifier));
    DispatchQueue();
}

// Bypasses the message queue: the pixel is turned into a model point and placed directly. The
// physical cursor has moved even when the conversion fails.
StatusInt Tentative(int view, int x, int y) {
    Host& h = Host::Get();
    View* v = h.GetActiveView(view);
    if (!v) return XEN_ERROR;
    MoveCursor(view, x, y);
    DPoint3d screen{double(v->model.rect.left + x), double(v->model.rect.top + y), 0}, point;
    if (xenView_screenToPoint(&point, &screen, view) != XEN_SUCCESS) return XEN_ERROR;
    PlaceTentativePoint(point, view);
    return XEN_SUCCESS;
}

void Motion(int view, int x, int y, int qualifier) {
    AltScope alt(qualifier);
    MoveCursor(view, x, y);
    Enqueue(view, WM_MOUSEMOVE, x, y, QualifierBits(qualifier));
    DispatchQueue();
}

// Simulates a resting cursor on the host's own clock, without real waiting. No mouse message is
// sent, so the cursor state is filled in by hand before the tool is called.
void Rest(int view, int x, int y, uint32_t ms, bool motionStopped) {
    Host& h = Host::Get();
    View* v = h.GetActiveView(view);
    if (!v) return;
    MoveCursor(view, x, y);
    statedataP->cursorX = v->model.rect.left + x;
    statedataP->cursorY = v->model.rect.top + y;
    statedataP->cursorWindow = &v->window;
    h.resting = true;
    h.restUntil = h.clock + ms;
    if (motionStopped)
        if (ToolRef t{ActiveTool()}) t->OnModelMotionStopped(0);
    h.FlushReleasedTools();
    while (h.clock < h.restUntil) {
        uint32_t before = h.clock;
        // The active tool is fetched anew each round because the last call may have changed it.
        // The reference ends with this block, before released tools are flushed.
        if (ToolRef tool{ActiveTool()}) {
            BuildHostEvent(&h.currentEvent);
            OrbButtonEvent ev = h.currentEvent;
            tool->OnModelNoMotion(ev);
        }
        h.FlushReleasedTools();
        // Steps the clock when the tool did not, or the loop would never end. A rest of 120 ms
        // with such a tool goes 50, 50, 20, which makes three OnModelNoMotion calls.
        if (h.clock == before) h.clock = std::min(h.restUntil, h.clock + 50);
    }
    h.resting = false;
}

// Queues a move for the first active view that contains the screen point, but does not dispatch it
// as Motion does. Outside the views just the physical cursor changes.
void CursorMovedTo(int x, int y) {
    Host& h = Host::Get();
    h.physicalCursor = {x, y};
    for (View& v : h.views) {
        const ScreenRect& r = v.model.rect;
        // The right and bottom edges are outside, so x - r.left runs from 0 to width - 1.
        if (!v.active || x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
        statedataP->cursorX = x;
        statedataP->cursorY = y;
        statedataP->cursorWindow = &v.window;
        Enqueue(v.window.view, WM_MOUSEMOVE, x - r.left, y - r.top, 0);
        return;
    }
}

void Key(uint32_t code, int qualifier) {
    Host& h = Host::Get();
    AltScope alt(qualifier);
    int savedQualifier = statedataP->qualifierMask;
    // Set for the length of the dispatch and put back afterwards, so the qualifier does not leak
    // into later input.
    statedataP->qualifierMask = qualifier;
    MSG m{};
    m.hwnd = nullptr;
    m.message = WM_KEYDOWN;
    // A code with one of its top four bits set keeps just its low byte as the key: 0x80000041
    // gives wParam 0x41, while lParam holds the whole code.
    m.wParam = (code & 0xF0000000u) ? (code & 0xFF) : code;
    m.lParam = LPARAM(code);
    m.time = h.clock;
    h.queue.push_back(m);
    DispatchQueue();
    statedataP->qualifierMask = savedQualifier;
}

// Nothing is handled until DispatchMessages or another call that dispatches, which lets a caller
// line up several messages first.
void QueueMouseMessage(int view, unsigned message, int x, int y, unsigned wParam) {
    Enqueue(view, message, x, y, wParam);
}

void QueueKey(uint32_t code) {
    Host& h = Host::Get();
    MSG m{};
    m.message = WM_KEYDOWN;
    m.wParam = (code & 0xF0000000u) ? (code & 0xFF) : code;
    m.lParam = LPARAM(code);
    m.time = h.clock;
    h.queue.push_back(m);
}

// Goes straight to the tool, not through the queue. A view tool takes precedence over the
// primitive tool; with neither, just the cursor window and selected view change.
void InputDevice(int view, double tx, double ty, double tz, double rx, double ry, double rz) {
    Host& h = Host::Get();
    View* v = h.GetActiveView(view);
    if (!v) return;
    statedataP->cursorWindow = &v->window;
    h.selectedView = view;
    InputDeviceEvent event{DVec3d{rx, ry, rz}, 1.0, tx, ty, tz, v->viewport.get()};
    if (OrbTool* tool = h.viewTool ? h.viewTool : h.primitiveTool) tool->OnInputDeviceEvent(event);
    h.FlushReleasedTools();
}

void DispatchMessages() {
    DispatchQueue();
}

// Moves the clock alone; no message is dispatched and no tool is called.
void Advance(uint32_t ms) {
    Host::Get().clock += ms;
}
uint32_t Now() {
    return Host::Get().clock;
}

int RegisteredViewMonitors() {
    return int(Host::Get().monitors.size());
}

int RegisteredTransientHandlers() {
    return int(Host::Get().transients.size());
}

void ScheduleDynamicAborts(int view, const std::vector<int>& reasons) {
    View* v = Host::Get().GetView(view);
    if (!v) return;
    for (int r : reasons) v->scheduledAborts.push_back(r);
}

// Returns a copy, so a later ClearMessages does not affect what the caller holds.
std::vector<SessionMessage> Messages() {
    return Host::Get().messages;
}
void ClearMessages() {
    Host::Get().messages.clear();
}

}  // namespace velahost

extern "C" {

StatusInt xenWindow_setInputFocusExt(WindowHandle window, int focus, int, int) {
    if (!window) return XEN_ERROR;
    // A focus of 0 leaves the current focus where it is and still reports success.
    if (focus) velahost::Host::Get().focus = window;
    return XEN_SUCCESS;
}
WindowHandle xenWindow_getInputFocus() {
    return velahost::Host::Get().focus;
}
void xenWindow_cursorTurnOff() {}

}  // extern "C"
