// The Win32 user calls a plug-in makes, over the host's message queue and clock.
//
// Each view window has a native window (HWND); its mouse and key messages wait in the host's
// message queue until the host dispatches them. Time is the host clock (milliseconds), which the
// session advances; Sleep advances it at once. Message filters registered with
// xenWin32_getInternalData see a view window's mouse messages before the host handles them.
// User-interface thread only.
#pragma once

#include <cstdint>

struct HWND__;
struct HICON__;
struct HINSTANCE__;
using HWND = HWND__*;
using HCURSOR = HICON__*;
using HINSTANCE = HINSTANCE__*;
using UINT = unsigned int;
using DWORD = uint32_t;
using BOOL = int;
using SHORT = int16_t;
using LONG = long;  // wide enough for a pointer on this platform
using WPARAM = uintptr_t;
using LPARAM = intptr_t;

struct POINT {
    LONG x, y;
};
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

constexpr UINT WM_KEYDOWN = 0x100;
constexpr UINT WM_KEYUP = 0x101;
constexpr UINT WM_CHAR = 0x102;
constexpr UINT WM_KEYLAST = 0x109;
constexpr UINT WM_MOUSEMOVE = 0x200;
constexpr UINT WM_LBUTTONDOWN = 0x201;
constexpr UINT WM_LBUTTONUP = 0x202;
constexpr UINT WM_RBUTTONDOWN = 0x204;
constexpr UINT WM_RBUTTONUP = 0x205;
constexpr UINT WM_MBUTTONDOWN = 0x207;
constexpr UINT WM_MBUTTONUP = 0x208;
constexpr UINT WM_MOUSELAST = 0x20D;
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
constexpr UINT QS_KEY = 1;
constexpr UINT QS_MOUSEMOVE = 2;
constexpr UINT QS_MOUSEBUTTON = 4;
constexpr WPARAM MK_SHIFT = 4;
constexpr WPARAM MK_CONTROL = 8;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;

inline int GET_X_LPARAM(LPARAM l) {
    return int16_t(uint16_t(uintptr_t(l) & 0xFFFF));
}
inline int GET_Y_LPARAM(LPARAM l) {
    return int16_t(uint16_t((uintptr_t(l) >> 16) & 0xFFFF));
}
inline LPARAM MAKELPARAM(int x, int y) {
    return LPARAM((uint32_t(uint16_t(y)) << 16) | uint16_t(x));
}
inline const char* MAKEINTRESOURCEA(int id) {
    return reinterpret_cast<const char*>(uintptr_t(uint16_t(id)));
}

// Filter of a view window's mouse messages: sets *result to -1 (not handled: the host handles the
// message), 0 (handled) or -2 (handled; the message is swallowed).
using XenMessageFilterFunc = int (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int* result);
constexpr int XEN_WIN32_FILTER = 67;
constexpr int XEN_WIN32_ADD = 170;
constexpr int XEN_WIN32_REMOVE = 171;

extern "C" {
DWORD GetTickCount();             // host clock, milliseconds
void Sleep(DWORD milliseconds);   // advances the host clock
BOOL GetCursorPos(POINT* point);  // global screen pixels
BOOL SetCursorPos(int x, int y);
// Negative (bit 15 set) while the key is down.
SHORT GetAsyncKeyState(int virtualKey);
// The first queued message for window (null: any) in [filterMin, filterMax] (0, 0: any);
// removed with PM_REMOVE. FALSE when there is none.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove);
// High word: the kinds (QS_*) in the queue; low word: the kinds added since the last call. Only
// the kinds in flags are reported.
DWORD GetQueueStatus(UINT flags);
// Index 0: the host window (WindowHandle) of a native window as LONG; 0 when none.
LONG GetWindowLongA(HWND window, int index);
// A cursor of a module (null module: the system's); null when there is none.
HCURSOR LoadCursorA(HINSTANCE module, const char* name);
HCURSOR SetCursor(HCURSOR cursor);

// Registers (request 170) or removes (171) filter for message of window; code must be 67.
// Returns 0 on success.
int xenWin32_getInternalData(XenMessageFilterFunc filter, int code, int request, HWND window, UINT message);
// Like PeekMessageA, restricted to the messages of view `view`'s window.
BOOL xenWin32_restrictedPeekMessage(MSG* message, int view, UINT filterMin, UINT filterMax, UINT remove);
// The native window of each host window: count of them and the i-th (for filter registration).
int xenWin32_getNativeWindowCount();
HWND xenWin32_getNativeWindow(int index);
}  // extern "C"
