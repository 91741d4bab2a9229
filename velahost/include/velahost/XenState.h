// Host state read and written by plug-ins: the input state (cursor, qualifiers, window under the
// cursor), the control block, the user preferences, the dialog state, the drawing aids (magnet
// snapping, ruler, tentative point), view undo, active parameters, text conversions, input
// monitors and the mouse button map. User-interface thread only.
#pragma once

#include <cstddef>

#include "velahost/XenTypes.h"

// Qualifier mask bits.
constexpr int XEN_QUALIFIER_SHIFT = 4;
constexpr int XEN_QUALIFIER_CTRL = 8;
constexpr int XEN_QUALIFIER_ALT = 0x10;

// The input state.
struct StateData {
    int cursorX, cursorY;       // cursor position, global screen pixels
    int qualifierMask;          // XEN_QUALIFIER_* bits
    WindowHandle cursorWindow;  // the window under the cursor (null: none)
    DPoint3d currentPoint;      // design point under the cursor on its view's active depth plane
    DPoint3d rawPoint;          // the same before any lock
    int pointLocked;            // 1 when a coordinate lock applies (point kind 1)
};

// Control block: flag words read and written by plug-ins.
struct ControlBlock {
    uint32_t word0;
    uint32_t word1;
    uint32_t refreshFlags;  // byte 8; bit 0x200: suppress view monitors during RefreshAll
    uint32_t word3;
};
static_assert(offsetof(ControlBlock, refreshFlags) == 8);

// User preferences with their fixed byte offsets.
struct UserPrefs {
    uint8_t reserved0[746];
    int16_t dragThresholdKind;  // 746: 1 -> 0.004, 2 -> 0.002, 3 -> 0.0125 of the view width, else 1/120
    int16_t toolTipDelay;       // 748: no-motion notifications before a tool tip shows
    uint8_t reserved1[1044 - 750];
    uint32_t locateFlags;  // 1044: bits 1..3 locate options
    uint8_t reserved2[2048 - 1048];
};
static_assert(offsetof(UserPrefs, dragThresholdKind) == 746);
static_assert(offsetof(UserPrefs, locateFlags) == 1044);
static_assert(sizeof(UserPrefs) == 2048);

// Dialog state: the lens values shown by the tool settings dialog, in the dialog's units.
struct DialogState {
    double reserved[4];
    double lensAngle;   // degrees
    double lensLength;  // design-independent focal length (42.4 unit frame)
    int lensKind;       // 0..6 standard lens, 7 none
    int reserved2;
};

// Mouse button map entry.
struct ButtonInfo {
    int buttonNumber;  // 1 left, 2 middle, 3 right
    int state;         // negative: the action runs on press (and the release ends drags)
    int actionCode;    // 512 data, 513 tentative, 515 reset
};
constexpr int XEN_ACTION_DATA = 512;
constexpr int XEN_ACTION_TENTATIVE = 513;
constexpr int XEN_ACTION_RESET = 515;
constexpr int XEN_ACTION_DATA_ALT = 516;

// Host input events seen by input monitors.
constexpr int XEN_INPUT_BUTTON = 800;
constexpr int XEN_INPUT_KEY = 801;
struct XenInputEvent {
    int type;          // XEN_INPUT_BUTTON or XEN_INPUT_KEY
    int action;        // button: action code; key: 0
    int state;         // button: 1 up, 2 down
    uint32_t keyCode;  // key: character code, or 0xF00000VV for virtual key VV
    int qualifier;
    WindowHandle window;  // the window the input is for
    int screenX, screenY;
};
// An input monitor returns 1 when it used the event (the host drops it), 0 otherwise.
using XenInputMonitorFunc = int (*)(const XenInputEvent* event);

// Window events of xenWindow_setEventFunction: 1 a window opened, 2 closed.
using XenWindowEventFunc = void (*)(WindowHandle window, int event);

extern "C" {
extern StateData* const statedataP;
extern ControlBlock* const tcbP;
extern UserPrefs* const userPrefsP;
extern DialogState* const xnDialogStateP;

// ---- drawing aids ----
void xenMagnet_enableSnap(int on);
void xenMagnet_suspend(int suspend);
void xenMagnet_clear();
bool xenMagnet_isSnapEnabled();
void xenRuler_setEnabledState(int on);
bool xenRuler_isEnabled();
// Sets the ruler context (flags, origin, axes or rotation; any may be null). All arguments zero:
// queries; returns nonzero when the ruler is active and has an origin.
int xenState_setRulerContext(int flags, const DPoint3d* origin, const DVec3d* xAxis, const DVec3d* yAxis,
                             const DVec3d* zAxis, const rotMatrix* rotation);
void xenState_setCoordinateLockOverrides(uint32_t overrides);
bool xenTentPoint_isActive();
bool xenSnap_isActive();
StatusInt xenSnap_getPoint(DPoint3d* point);
int xenSnap_getView();
// View undo on or off; returns the previous setting.
int xenUndo_setViewUndoActive(int view, int on);
// Active parameter `param` into out (54: the global origin, a DPoint3d).
StatusInt xenParams_getActive(void* out, int param);

// ---- text conversions ----
// "12.5" or "12:30" (degrees:minutes) -> degrees; XEN_ERROR (out unchanged) when unparsable.
StatusInt xenString_toAngle(double* degrees, const char* text);
void xenString_fromAngle(char* out, size_t outSize, double degrees, int decimals);
// A distance in master units of the active model ("2.5") -> design units.
StatusInt xenString_toUors2(double* uors, const char* text);
void xenString_fromUors(char* out, size_t outSize, double uors);

// ---- input ----
// Input monitor slot (1 = the plug-in's key monitor); null removes.
void xenInput_setMonitorFunction(int slot, XenInputMonitorFunc function);
// Window event function slot (1); null removes.
void xenWindow_setEventFunction(int slot, XenWindowEventFunc function);
// Mouse button map entry 0..15; XEN_ERROR outside or for an empty entry.
StatusInt xenButtonMap_getButtonInfo(int entry, ButtonInfo* info);
}  // extern "C"
