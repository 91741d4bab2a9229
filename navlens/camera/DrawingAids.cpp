/*
 * Switches the host's snapping and Ruler off and on again as a pair of calls. The shared flag
 * aidsSuspended() makes a repeated call return at once, so aids switched on between two suspends
 * stay on.
 */
#include "camera/DrawingAids.h"

#include "velahost/XenDialog.h"
#include "velahost/XenState.h"
#include "velahost/XenView.h"

void SuspendAids() {
    if (aidsSuspended()) return;
    xenMagnet_enableSnap(0);
    xenRuler_setEnabledState(0);
    xenMagnet_suspend(1);
    if (DialogBoxP settings = xenToolSettings_get()) {
        WindowHandle window = xenDialog_getWindow(settings);
        if (window && !xenWindow_isVisible(window)) xenWindow_show(window);
        if (window) xenWindow_setInputFocusExt(window, 1, 0, 0);
    }
    aidsSuspended() = true;
}

void RestoreAids() {
    if (!aidsSuspended()) return;
    xenMagnet_enableSnap(1);
    xenRuler_setEnabledState(1);
    xenMagnet_suspend(0);
    aidsSuspended() = false;
}
