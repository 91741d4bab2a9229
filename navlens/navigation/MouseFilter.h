// The mouse message filter of navigation: while a navigation runs it sees every mouse message of
// the view windows before the host does, feeds cursor motion straight to the navigation engine,
// drops stale motion when keys wait, and turns a drag that ends with the release of the data
// button into the click that ends the navigation.
//
// Thread-safety: module state of the host's user-interface thread; no locking. The filter runs
// inside the host's message dispatch and never blocks.
#pragma once

#include "velahost/VelaHost.h"

// Marker base of the view tools that take the filter's button messages as their own clicks (the
// camera navigation tool derives from it besides its host tool base).
class DragReleaseTarget {
  public:
    virtual ~DragReleaseTarget() = default;
};

struct MouseFilterState {
    bool filterInstalled = false;
    bool releaseHandled = false;  // the first data-button release of this navigation was examined
    bool ignoreMotion = false;    // the last message came from outside the camera view
    ButtonInfo dataButton{};      // button map entries with the data and the reset action
    ButtonInfo resetButton{};
    DWORD startTick = 0;  // host time the navigation started; 0 when none
    // Without continuous navigation the cursor is put back to the anchor after every step: the
    // largest distance (|dx| + |dy|, pixels) it was moved from the anchor during this navigation.
    int dragTravel = 0;
};

MouseFilterState& mouseFilterState();  // a part of the plug-in state (state/PluginState.h)

// Registers (on) or removes the filter on every host window with a native window, and the window
// event function that follows windows opened and closed meanwhile. Nothing when the state does not
// change. Switching on also records the cursor as the navigation's cursor anchor and looks up the
// data and reset buttons in the host's button map.
void InstallMouseFilter(bool on);

// Window event callback: event 1 (opened) registers the filter on the window, 2 (closed) removes it.
void OnWindowEvent(WindowHandle window, int event);

// The filter: returns -1 for a message it does not look at; otherwise sets *result to -1 (the host
// handles the message), 0 (handled) or -2 (handled and swallowed) and returns 0.
int MouseFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int* result);

// Looks at the keyboard queue without removing anything: *waiting when key messages are queued,
// *navigationKey when the first one is a key-down of a navigation key. Returns the time of the
// first key message, 0xFFFFFFFF when none waits.
DWORD PeekKeyboard(bool* waiting, bool* navigationKey);

// True when message is the first release of the data button in this navigation and the cursor has
// moved further than the drag threshold from the anchor more than 50 ms after the start.
bool IsDragRelease(UINT message);

// Hands a button message to the active navigation tool as its reset or data click. Sets *result
// to -2 for the releases of buttons 1 and 3, else 0; returns 0.
int ButtonToToolEvent(UINT message, WPARAM wParam, int* result);

// Fills event from the host's input state: the snap or tentative point when one is active, else
// the current point; the cursor's screen position as view point; the viewport of the view.
void BuildButtonEvent(OrbButtonEvent* event);
