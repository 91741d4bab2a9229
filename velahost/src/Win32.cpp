// Win32 user calls over the host clock and message queue, and message filter registration.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "Host.h"
#include "Input.h"
#include "velahost/Win32Compat.h"

using velahost::Host;

namespace velahost {

// Keyed by window and message, so a pair holds at most one filter.
std::map<std::pair<HWND, UINT>, XenMessageFilterFunc>& Filters() {
    return Host::Get().filters;
}

void ClearMessageFilters() {
    Filters().clear();
}

std::set<int>& KeysDown() {
    return Host::Get().keysDown;
}

namespace {
// Yields one QS bit, or 0 for other messages, which therefore never show up in GetQueueStatus.
uint32_t KindOf(UINT message) {
    if (message >= WM_KEYDOWN && message <= WM_KEYLAST) return QS_KEY;
    if (message == WM_MOUSEMOVE) return QS_MOUSEMOVE;
    if (message > WM_MOUSEMOVE && message <= WM_MOUSELAST) return QS_MOUSEBUTTON;
    return 0;
}
// A null window matches messages of every window, and a 0/0 range matches every message; otherwise
// both ends are inclusive.
bool Matches(const MSG& m, HWND window, UINT lo, UINT hi) {
    if (window && m.hwnd != window) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}
}  // namespace

}  // namespace velahost

extern "C" {

DWORD GetTickCount() {
    return Host::Get().clock;
}
// Returns at once: only the host clock moves, so GetTickCount sees the full delay without real
// waiting.
void Sleep(DWORD milliseconds) {
    Host::Get().clock += milliseconds;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return 0;
    *point = Host::Get().physicalCursor;
    return 1;
}

BOOL SetCursorPos(int x, int y) {
    velahost::CursorMovedTo(x, y);
    return 1;
}

SHORT GetAsyncKeyState(int virtualKey) {
    // A modifier counts as down if either the key set or the qualifier mask says so. Only the high
    // bit is ever reported, not the "pressed since last call" bit.
    bool down = velahost::KeysDown().count(virtualKey) != 0;
    if (virtualKey == VK_MENU) down = down || (statedataP->qualifierMask & XEN_QUALIFIER_ALT);
    if (virtualKey == VK_SHIFT) down = down || (statedataP->qualifierMask & XEN_QUALIFIER_SHIFT);
    if (virtualKey == VK_CONTROL) down = down || (statedataP->qualifierMask & XEN_QUALIFIER_CTRL);
    return down ? SHORT(0x8000) : SHORT(0);
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    auto& q = Host::Get().queue;
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!velahost::Matches(*it, window, filterMin, filterMax)) continue;
        if (message) *message = *it;
        // The erase invalidates the iterator, so the message is copied out before it and the loop
        // is left right after.
        if (remove & PM_REMOVE) q.erase(it);
        return 1;
    }
    return 0;
}

DWORD GetQueueStatus(UINT flags) {
    Host& h = Host::Get();
    uint32_t kinds = 0;
    for (const MSG& m : h.queue) kinds |= velahost::KindOf(m.message);
    kinds &= flags;
    // The high word holds the kinds queued now, the low word those absent at the previous call.
    // With a key message waiting, a first call for QS_KEY sets it in both words; a repeat on the
    // same queue sets it only in the high word.
    uint32_t added = kinds & ~h.queueSeenKinds;
    h.queueSeenKinds = kinds;
    return (kinds << 16) | added;
}

LONG GetWindowLongA(HWND window, int index) {
    if (!window || index != 0) return 0;
    return LONG(reinterpret_cast<intptr_t>(window->window));
}

HCURSOR LoadCursorA(HINSTANCE module, const char* name) {
    // Cursors are opaque tokens in this host: one per (module, name).
    static std::map<std::pair<HINSTANCE, uintptr_t>, std::unique_ptr<char>> cursors;
    // The name is compared by address and never read, so integer resource ids work too, while
    // equal text at two addresses gives two cursors.
    auto key = std::make_pair(module, reinterpret_cast<uintptr_t>(name));
    auto& c = cursors[key];
    if (!c) c = std::make_unique<char>('c');
    return reinterpret_cast<HCURSOR>(c.get());
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = Host::Get().cursor;
    Host::Get().cursor = cursor;
    return previous;
}

int xenWin32_getInternalData(XenMessageFilterFunc filter, int code, int request, HWND window, UINT message) {
    if (code != XEN_WIN32_FILTER || !window) return -1;
    auto key = std::make_pair(window, message);
    if (request == XEN_WIN32_ADD) {
        if (!filter) return -1;
        // Adding again for the same window and message replaces the earlier filter.
        velahost::Filters()[key] = filter;
        return 0;
    }
    if (request == XEN_WIN32_REMOVE) {
        // Removal ignores the filter argument and also succeeds when nothing was registered.
        velahost::Filters().erase(key);
        return 0;
    }
    return -1;
}

BOOL xenWin32_restrictedPeekMessage(MSG* message, int view, UINT filterMin, UINT filterMax, UINT remove) {
    velahost::View* v = Host::Get().GetView(view);
    if (!v) return 0;
    return PeekMessageA(message, v->window.native, filterMin, filterMax, remove);
}

// Counts view slots, not open windows, so loops over it must expect null from
// xenWin32_getNativeWindow.
int xenWin32_getNativeWindowCount() {
    return XEN_MAX_VIEWS;
}
HWND xenWin32_getNativeWindow(int index) {
    velahost::View* v = Host::Get().GetView(index);
    return v ? v->window.native : nullptr;
}

}  // extern "C"
