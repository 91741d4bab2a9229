/*
 * Turns a small colour number into an RGB triple and has the receiving viewport make the host
 * colour from it. For number 5 the triple comes from the view given by number, which may differ
 * from the viewport drawn into.
 */
#include "camera/EdgeColour.h"

#include "velahost/ViewManager.h"
#include "velahost/XenView.h"

TrgbColor EdgeColour(int n, Viewport* viewport, int transparency, int view) {
    if (!viewport) return 0;
    int r = 255, g = 255, b = 255;
    switch (n) {
        case 0:
        case 1:
            r = 0, g = 0, b = 255;
            break;
        case 2:
            r = 0, g = 255, b = 0;
            break;
        case 3:
            r = 255, g = 0, b = 0;
            break;
        case 4:
            r = 255, g = 255, b = 0;
            break;
        case 5:
            if (view >= 0 && view < XEN_MAX_VIEWS && xenView_isActive(view)) {
                if (Viewport* shown = IViewManager::GetManager().GetViewport(view)) {
                    // Red is in the low byte, so 0x204060 gives 96, 64 and 32.
                    TrgbColor contrast = shown->GetContrastToBackgroundColor();
                    r = int(contrast & 0xFF), g = int((contrast >> 8) & 0xFF),
                    b = int((contrast >> 16) & 0xFF);
                }
            }
            break;
        case 6:
            r = 100, g = 128, b = 128;
            break;
        default:
            break;
    }
    return viewport->MakeTrgbColor(r, g, b, transparency);
}
