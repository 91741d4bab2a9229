// Host state blocks, drawing aids, view undo, active parameters and text conversions.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Host.h"
#include "Input.h"
#include "velahost/XenState.h"

namespace velahost {

// Holds the drawing-aid state and the exported state blocks, and offers C functions over them. The
// snap, ruler and tentative-point functions all work on one AidState, fetched from the host's
// parts through Aids(). PlaceTentativePoint records a point and its view, which the xenSnap
// queries report until xenMagnet_clear. The remaining functions convert angle and distance text,
// switch view undo and fill the fixed slot tables for input monitors and window events.
struct AidState {
    bool snap = true;
    int suspend = 0;
    bool ruler = true;
    bool rulerHasOrigin = false;
    DPoint3d rulerOrigin{};
    int rulerFlags = 0;
    uint32_t lockOverrides = 0;
    bool tentative = false;
    DPoint3d snapPoint{};
    int snapView = 0;
};

AidState& Aids() {
    return Host::Get().parts.Get<AidState>();
}

StateData g_stateData{};
ControlBlock g_controlBlock{};
void PlaceTentativePoint(const DPoint3d& point, int view) {
    Aids().tentative = true;
    Aids().snapPoint = point;
    Aids().snapView = view;
}

UserPrefs MakeUserPrefs() {
    UserPrefs p{};
    p.toolTipDelay = 3;
    return p;
}
UserPrefs g_userPrefs = MakeUserPrefs();
DialogState g_dialogState{};
uint32_t g_commandNumber = 0;

// Assigns fresh values into the existing objects, so the exported pointers below, which hold their
// addresses, stay valid across a reset. The preferences go through MakeUserPrefs to get their tool
// tip delay again.
void ResetExportedState() {
    g_stateData = StateData{};
    g_controlBlock = ControlBlock{};
    g_userPrefs = MakeUserPrefs();
    g_dialogState = DialogState{};
    g_commandNumber = 0;
}

}  // namespace velahost

using velahost::Aids;
using velahost::Host;

extern "C" {

StateData* const statedataP = &velahost::g_stateData;
ControlBlock* const tcbP = &velahost::g_controlBlock;
UserPrefs* const userPrefsP = &velahost::g_userPrefs;
DialogState* const xnDialogStateP = &velahost::g_dialogState;
uint32_t* const xenCommandNumberP = &velahost::g_commandNumber;

void xenMagnet_enableSnap(int on) {
    Aids().snap = on != 0;
}
// The value is stored, not counted: two suspending calls are undone by a single call with 0. The
// snap switch itself is left as it was.
void xenMagnet_suspend(int suspend) {
    Aids().suspend = suspend;
}
// Only the flag drops. The point and view stay stored, so xenSnap_getPoint fails from here on
// while xenSnap_getView still returns the last view.
void xenMagnet_clear() {
    Aids().tentative = false;
}
bool xenMagnet_isSnapEnabled() {
    return Aids().snap && !Aids().suspend;
}
void xenRuler_setEnabledState(int on) {
    Aids().ruler = on != 0;
    // A tool that switches the Ruler off clears its context: a later query sees no origin until a
    // tool sets one again.
    if (!on) Aids().rulerHasOrigin = false;
}
bool xenRuler_isEnabled() {
    return Aids().ruler;
}
int xenState_setRulerContext(int flags, const DPoint3d* origin, const DVec3d* x, const DVec3d* y,
                             const DVec3d* z, const rotMatrix* rotation) {
    // Zero flags and no pointers make the call a query. Any other call sets the context and
    // returns 0, and one without an origin leaves the earlier origin in place.
    if (flags == 0 && !origin && !x && !y && !z && !rotation)
        return Aids().ruler && Aids().rulerHasOrigin ? 1 : 0;
    Aids().rulerFlags = flags;
    if (origin) {
        Aids().rulerOrigin = *origin;
        Aids().rulerHasOrigin = true;
    }
    return 0;
}
void xenState_setCoordinateLockOverrides(uint32_t overrides) {
    Aids().lockOverrides = overrides;
}
bool xenTentPoint_isActive() {
    return Aids().tentative;
}
bool xenSnap_isActive() {
    return Aids().tentative && Aids().snap;
}
StatusInt xenSnap_getPoint(DPoint3d* point) {
    if (!point || !Aids().tentative) return XEN_ERROR;
    *point = Aids().snapPoint;
    return XEN_SUCCESS;
}
int xenSnap_getView() {
    return Aids().snapView;
}

// Returns the previous setting so the caller can put it back. A missing view also gives 0, the
// same answer as a view whose undo was off.
int xenUndo_setViewUndoActive(int view, int on) {
    velahost::View* v = Host::Get().GetView(view);
    if (!v) return 0;
    int previous = v->undoActive ? 1 : 0;
    v->undoActive = on != 0;
    return previous;
}

StatusInt xenParams_getActive(void* out, int param) {
    if (!out) return XEN_ERROR;
    if (param == 54) {
        *static_cast<DPoint3d*>(out) = DPoint3d{0, 0, 0};
        return XEN_SUCCESS;
    }
    return XEN_ERROR;
}

StatusInt xenString_toAngle(double* degrees, const char* text) {
    if (!degrees || !text) return XEN_ERROR;
    char* end = nullptr;
    double d = std::strtod(text, &end);
    if (end == text) return XEN_ERROR;
    if (*end == ':') {
        char* end2 = nullptr;
        double m = std::strtod(end + 1, &end2);
        if (end2 == end + 1) return XEN_ERROR;
        // The minutes take the sign of the degrees: -12:30 gives -12 - 30/60 = -12.5, where plain
        // addition would give -11.5.
        d += (d < 0 ? -m : m) / 60.0;
        end = end2;
    }
    while (*end == ' ' || *end == '^') ++end;
    // Leftover text such as the x in 12x rejects the whole input, and *degrees is still unwritten
    // at this point.
    if (*end) return XEN_ERROR;
    *degrees = d;
    return XEN_SUCCESS;
}

void xenString_fromAngle(char* out, size_t outSize, double degrees, int decimals) {
    if (!out || !outSize) return;
    // Decimals are held to 0..12, so -1 prints none and 20 prints twelve.
    std::snprintf(out, outSize, "%.*f", decimals < 0 ? 0 : decimals > 12 ? 12 : decimals, degrees);
}

StatusInt xenString_toUors2(double* uors, const char* text) {
    if (!uors || !text) return XEN_ERROR;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text) return XEN_ERROR;
    while (*end == ' ') ++end;
    if (*end) return XEN_ERROR;
    return xenCnv_masterToUOR(uors, v, nullptr);
}

void xenString_fromUors(char* out, size_t outSize, double uors) {
    if (!out || !outSize) return;
    double master = 0;
    // When the conversion fails the unconverted value is printed, so out still receives a number.
    if (xenCnv_uorToMaster(&master, uors, nullptr) != XEN_SUCCESS) master = uors;
    std::snprintf(out, outSize, "%.4f", master);
}

void xenInput_setMonitorFunction(int slot, XenInputMonitorFunc function) {
    // Slots run from 0 to 3; any other number is ignored without telling the caller.
    if (slot >= 0 && slot < 4) Host::Get().inputMonitors[slot] = function;
}
void xenWindow_setEventFunction(int slot, XenWindowEventFunc function) {
    if (slot >= 0 && slot < 4) Host::Get().windowEvents[slot] = function;
}

StatusInt xenButtonMap_getButtonInfo(int entry, ButtonInfo* info) {
    // Buttons numbered as the mouse messages: 1 left, 2 right, 3 middle.
    static const ButtonInfo map[] = {
        {1, -1, XEN_ACTION_DATA}, {3, -1, XEN_ACTION_TENTATIVE}, {2, -1, XEN_ACTION_RESET}};
    if (!info || entry < 0 || entry >= int(sizeof(map) / sizeof(map[0]))) return XEN_ERROR;
    *info = map[entry];
    return XEN_SUCCESS;
}

}  // extern "C"
