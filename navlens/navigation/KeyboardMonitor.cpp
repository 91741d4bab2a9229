/*
 * Watches the host's input events and turns keys pressed in the tool settings window into camera
 * steps, speed changes and levelling. Button events serve only to set navInfo().comboLatch when a
 * combo box is pressed; while it is set, keys are left to the dialog until Escape clears it. The
 * order of the tests in KeyboardMonitor therefore matters. It returns 1 for a key it claims, even
 * if the camera could not move, and 0 for everything it passes on.
 */
#include "navigation/KeyboardMonitor.h"

#include "camera/Camera.h"
#include "camera/ViewGeometry.h"
#include "navigation/CameraNavigation.h"
#include "navigation/NavigationKeys.h"
#include "state/NavInfo.h"

namespace {

constexpr int kComboBoxCount = 3;

bool IsLetter(uint32_t key) {
    return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

void ShowCameraChange() {
    navigationEditor().updateState = 1;
    navigationEditor().ApplyCamera(&activeCamera(), false, true);
}

// A press of the data button on a mode combo box of the tool settings window latches the keys.
void WatchComboBoxes(const XenInputEvent& event) {
    const int action = event.action == XEN_ACTION_DATA_ALT ? XEN_ACTION_DATA : event.action;
    if (action != XEN_ACTION_DATA || event.state != 2 || !activeCamera().IsValid() || navInfo().comboLatch)
        return;
    DialogBoxP toolSettings = xenToolSettings_get();
    if (toolSettings == nullptr || event.window != xenDialog_getWindow(toolSettings)) return;
    ScreenRect windowRect{};
    if (xenWindow_contentRectGetGlobal(&windowRect, event.window) != XEN_SUCCESS) return;
    // The item rectangles are compared in coordinates of the window's content, so the screen
    // position is made relative to its corner first.
    const int x = event.screenX - windowRect.left;
    const int y = event.screenY - windowRect.top;
    for (int id = 0; id < kComboBoxCount; ++id) {
        DialogItemP item = xenDialog_itemGetByTypeAndId(toolSettings, XEN_ITEM_COMBOBOX, id, 0);
        ScreenRect r{};
        int state = 0;
        if (item == nullptr || xenDialog_itemGetRect(item, &r) != XEN_SUCCESS ||
            xenDialog_itemGetState(item, &state) != XEN_SUCCESS)
            continue;
        if ((state & 0x10) == 0 || (state & 0x20) != 0) continue;
        // Right and bottom edges are excluded, so a press on the border of two adjoining items
        // matches just one.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            navInfo().comboLatch = true;
            return;
        }
    }
}

bool ToolSettingsHasFocus() {
    DialogBoxP toolSettings = xenToolSettings_get();
    return toolSettings != nullptr && xenWindow_getInputFocus() == xenDialog_getWindow(toolSettings);
}

}  // namespace

// Zeroes one angle per call, in the order roll, pitch, heading: a camera with all three set needs
// three calls, and the next one returns false.
bool LevelCameraStep() {
    Camera& c = activeCamera();
    if (!IsNearlyVertical(c.eye, c.focus)) {
        if (c.roll != 0.0) {
            c.SetRoll(0.0);
        } else if (c.pitch != 0.0) {
            // Levelling the pitch drops the vertical lens shift with it but keeps the heading and
            // its shift; the heading branch does the reverse.
            c.SetOrientation(0.0, c.heading, 0.0, c.shiftHeading, true);
            c.SetRoll(0.0);
        } else if (c.heading != 0.0) {
            c.SetOrientation(0.0, 0.0, c.shiftPitch, 0.0, true);
            c.SetRoll(0.0);
        } else {
            return false;
        }
        return true;
    }
    // Looking almost straight up or down, the heading goes first and the pitch last, and roll
    // alone does not count as something to level.
    if (c.heading != 0.0) {
        c.SetOrientation(c.pitch, 0.0, c.shiftPitch, 0.0, true);
    } else if (c.pitch != 0.0) {
        c.SetOrientation(0.0, c.heading, 0.0, c.shiftHeading, true);
        c.SetRoll(0.0);
    } else {
        return false;
    }
    return true;
}

int KeyboardMonitor(const XenInputEvent* event) {
    if (event == nullptr) return 0;
    if (event->type == XEN_INPUT_BUTTON) {
        WatchComboBoxes(*event);
        return 0;
    }
    if (event->type != XEN_INPUT_KEY || !ToolSettingsHasFocus()) return 0;
    const uint32_t key = event->keyCode;
    const int qualifier = event->qualifier;
    if (key == '?') return 1;
    // The latch is released but the key still passes on, so the dialog receives its Escape too.
    if (key == uint32_t(VK_ESCAPE)) {
        navInfo().comboLatch = false;
        return 0;
    }
    if (navInfo().comboLatch) return 0;

    const int direction = KeyStepDirectionOf(key, qualifier);
    if (direction >= 0) {
        if (navigationEditor().KeyStep(navInfo().ModeForQualifier(qualifier, true), direction))
            ShowCameraChange();
        return 1;
    }
    if (const int speed = SpeedKeyOf(key); speed != 0) {
        const int index = navInfo().flyForwardContinuously ? 1 : navInfo().ModeForQualifier(qualifier, true);
        // The factors are reciprocal, so one key undoes the other: 100 becomes 110 and then 100
        // again.
        navInfo().ScaleSpeed(index, speed > 0 ? 1.1 : 1.0 / 1.1, true);
        return 1;
    }
    if (const int floatDirection = FloatKeyOf(key); floatDirection != 0) {
        // The sign of floatDirection chooses up or down. With the eye height kept MoveSlide
        // returns false and nothing is redrawn.
        if (navigationEditor().MoveSlide(Float, floatDirection * navInfo().StepDistance(Float, true), 0.0))
            ShowCameraChange();
        return 1;
    }
    if (IsLevelKey(key)) {
        if (qualifier != 0) return 0;
        LevelCameraStep();
        ShowCameraChange();
        return 1;
    }
    // Letters without a function are claimed as well, with qualifier 0 or 4; other keys go on to
    // the host.
    return (qualifier == 0 || qualifier == 4) && key >= 1 && key <= 255 && IsLetter(key) ? 1 : 0;
}
