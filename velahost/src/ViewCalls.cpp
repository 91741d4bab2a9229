// Flat view calls (xenView_*) and view window calls (xenWindow_*) over the host's views.
#include <algorithm>
#include <cmath>

#include "Host.h"
#include "ViewportImpl.h"
#include "velahost/XenGeometry.h"
#include "velahost/XenView.h"

using velahost::Host;
using velahost::View;

namespace {

// Masks into a view's two flag words: this one belongs to word0, the next three to word1.
// ControlBit holds the pairing.
constexpr uint32_t kCameraBit = 1u << 22;
constexpr uint32_t kControl46Bit = 1u << 14;
constexpr uint32_t kFrontClipOffBit = 1u << 18;
constexpr uint32_t kBackClipOffBit = 1u << 19;

// Standard lenses: focal lengths for a 42.4 unit frame.
constexpr double kLensLengths[XEN_STANDARD_LENSES] = {8.0, 15.0, 28.0, 50.0, 85.0, 200.0, 1000.0};
// Half of the 42.4 frame. A lens of length f sees the angle 2 * atan(21.2 / f).
constexpr double kFrameHalfWidth = 21.2;

// Finds the flag word and mask for a display code. The word is a pointer into the view itself, so
// callers can change the flag through it; v must not be null. For an unknown code the outputs stay
// unset and must not be read.
bool ControlBit(int code, uint32_t** word, uint32_t* bit, View* v) {
    switch (code) {
        case XEN_DISPLAY_CAMERA:
            *word = &v->flags.word0;
            *bit = kCameraBit;
            return true;
        case XEN_DISPLAY_CONTROL46:
            *word = &v->flags.word1;
            *bit = kControl46Bit;
            return true;
        case XEN_DISPLAY_FRONTCLIP_OFF:
            *word = &v->flags.word1;
            *bit = kFrontClipOffBit;
            return true;
        case XEN_DISPLAY_BACKCLIP_OFF:
            *word = &v->flags.word1;
            *bit = kBackClipOffBit;
            return true;
        default:
            return false;
    }
}

// Called once the new camera is stored in the view, so that whoever is notified reads the new
// state.
void Changed(int view) {
    Host::Get().NotifyViewChanged(view);
}

DVec3d Diff(const DPoint3d& a, const DPoint3d& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

}  // namespace

extern "C" {

bool xenView_isActive(int view) {
    return Host::Get().GetActiveView(view) != nullptr;
}
bool xenView_isVisible(int view) {
    View* v = Host::Get().GetActiveView(view);
    return v && v->window.visible;
}
// Looks the view up with GetView because it may still be off. Nothing is drawn here; the view is
// only marked, and a later refresh draws it.
StatusInt xenView_turnOn(int view) {
    View* v = Host::Get().GetView(view);
    if (!v) return XEN_ERROR;
    v->active = true;
    v->window.visible = true;
    v->viewport->SetNeedsRefresh();
    return XEN_SUCCESS;
}
// Camera and flags are left as they are, so turning the view on again shows the same picture
// settings.
StatusInt xenView_turnOff(int view) {
    View* v = Host::Get().GetView(view);
    if (!v) return XEN_ERROR;
    v->active = false;
    v->window.visible = false;
    return XEN_SUCCESS;
}
ModelRefP xenView_getRootModel(int view) {
    return Host::Get().GetView(view) ? velahost::ToRef(Host::Get().model.get()) : nullptr;
}
StatusInt xenView_getFlags(ViewFlags* flags, int view) {
    View* v = Host::Get().GetView(view);
    if (!v || !flags) return XEN_ERROR;
    *flags = v->flags;
    return XEN_SUCCESS;
}
StatusInt xenView_setFlags(const ViewFlags* flags, int view) {
    View* v = Host::Get().GetView(view);
    if (!v || !flags) return XEN_ERROR;
    v->flags = *flags;
    // The camera flag exists twice, as a bit in word0 and as model.cameraOn. Code that writes the
    // flags must bring the two back into step, as here and in xenView_setDisplayControl.
    v->model.cameraOn = (v->flags.word0 & kCameraBit) != 0;
    return XEN_SUCCESS;
}
StatusInt xenView_setDisplayControl(int code, int view, int on) {
    View* v = Host::Get().GetView(view);
    uint32_t* word;
    uint32_t bit;
    // The null test must come first, since ControlBit takes addresses inside the view.
    if (!v || !ControlBit(code, &word, &bit, v)) return XEN_ERROR;
    if (on)
        *word |= bit;
    else
        *word &= ~bit;
    v->model.cameraOn = (v->flags.word0 & kCameraBit) != 0;
    return XEN_SUCCESS;
}
// Returns 1 or 0, or -1 for a missing view or unknown code, so the result must not be tested as a
// plain boolean.
int xenView_getDisplayControl(int code, int view) {
    View* v = Host::Get().GetView(view);
    uint32_t* word;
    uint32_t bit;
    if (!v || !ControlBit(code, &word, &bit, v)) return -1;
    return (*word & bit) ? 1 : 0;
}

StatusInt xenView_getCameraParameters(DPoint3d* position, DPoint3d* target, DVec3d* up, rotMatrix* rotation,
                                      DRange2d* window, double* frontDistance, double* backDistance,
                                      int view) {
    View* v = Host::Get().GetActiveView(view);
    if (!v) return XEN_ERROR;
    const velahost::ViewCamera& c = v->model.camera;
    if (position) *position = c.eye;
    if (target) *target = c.target;
    if (up) *up = c.up;
    if (rotation) *rotation = v->model.Rotation();
    if (window) *window = c.window;
    if (frontDistance) *frontDistance = c.front;
    if (backDistance) *backDistance = c.back;
    return XEN_SUCCESS;
}

// Changes the camera of an active view; a null argument keeps the current value. All work is done
// on a copy that replaces the model only at the end, so a failed call leaves the view untouched.
// Aiming comes first because the window and lens steps measure the new target distance. lensScale
// counts only with a lens angle and no window.
StatusInt xenView_setCameraParameters(const DPoint3d* position, const DPoint3d* target, const DVec3d* up,
                                      const double* lensAngle, const double* lensScale,
                                      const DRange2d* window, const double* frontDistance,
                                      const double* backDistance, int view) {
    View* v = Host::Get().GetActiveView(view);
    if (!v) return XEN_ERROR;
    velahost::ViewModel next = v->model;
    velahost::ViewCamera& c = next.camera;
    if (position || target || up) {
        DPoint3d eye = position ? *position : c.eye;
        DPoint3d tgt = target ? *target : c.target;
        DVec3d u = up ? *up : c.up;
        if (!next.Aim(eye, tgt, u)) {
            // Keep the old up when it became parallel to a new direction only because it was not given.
            if (up) return XEN_ERROR;
            // The view's y and z axes before the change stand in as up vectors. They are at right
            // angles, so a new direction parallel to one cannot be parallel to the other.
            rotMatrix r = v->model.Rotation();
            DVec3d y;
            xenRMatrix_getRow(&y, &r, 1);
            DVec3d z;
            xenRMatrix_getRow(&z, &r, 2);
            if (!next.Aim(eye, tgt, y) && !next.Aim(eye, tgt, z)) return XEN_ERROR;
        }
    }
    if (window) {
        // Only zero extents are refused. A window with low and high swapped passes, which is why
        // widths are taken through fabs further down.
        if (!(window->high.x - window->low.x != 0.0) || !(window->high.y - window->low.y != 0.0))
            return XEN_ERROR;
        c.window = *window;
    }
    if (lensAngle) {
        // At pi the tangent of the half angle has no finite value, and at 0 the window would have
        // no width. Written as a negation, the test also refuses NaN.
        if (!(*lensAngle > 0.0 && *lensAngle < M_PI)) return XEN_ERROR;
        c.lensAngle = *lensAngle;
        if (!window) {
            double scale = lensScale ? *lensScale : 1.0;
            // The window is rebuilt around the view axis, keeping its old proportions. At target
            // distance 10, angle pi/2 and scale 1, hw is 10; an old window of 4 by 2 has aspect 2,
            // so the new one runs from (-10, -5) to (10, 5).
            double hw = next.TargetDistance() * std::tan(*lensAngle * 0.5) * scale;
            double oldW = c.window.high.x - c.window.low.x, oldH = c.window.high.y - c.window.low.y;
            double aspect = oldH != 0 ? std::fabs(oldW / oldH) : 1.0;
            if (hw <= 0) return XEN_ERROR;
            c.window = {{-hw, -hw / aspect}, {hw, hw / aspect}};
        }
    } else if (window) {
        // With a window but no angle, the angle follows from the width: a half width of 10 at
        // distance 10 gives 2 * atan(1), or pi/2.
        double hw = 0.5 * std::fabs(c.window.high.x - c.window.low.x);
        c.lensAngle = 2.0 * std::atan2(hw, next.TargetDistance());
    }
    if (frontDistance) c.front = *frontDistance;
    if (backDistance) c.back = *backDistance;
    // Tested after both are filled in, so a single new distance is also checked against the one
    // already in force. Equal distances pass.
    if (c.front > c.back) return XEN_ERROR;
    v->model = next;
    Changed(view);
    return XEN_SUCCESS;
}

StatusInt xenView_getCamera(double* lensAngle, double* focalLength, int view) {
    View* v = Host::Get().GetActiveView(view);
    if (!v) return XEN_ERROR;
    if (lensAngle) *lensAngle = v->model.camera.lensAngle;
    // This is the distance from eye to target in the design, not a lens length as
    // xenView_getStandardCameraLens gives it.
    if (focalLength) *focalLength = v->model.TargetDistance();
    return XEN_SUCCESS;
}

// Leaves an eye position for the next xenView_setArea, which uses it once and clears rawCameraSet.
// Only a missing view or position is an error: a target that cannot be aimed at, or an angle
// outside 0 to pi, is passed over and the old value stays.
StatusInt xenView_setRawCamera(const DPoint3d* position, const DPoint3d* target, double lensAngle, int view) {
    View* v = Host::Get().GetActiveView(view);
    if (!v || !position) return XEN_ERROR;
    v->rawCameraSet = true;
    v->rawCamera = *position;
    if (target) {
        velahost::ViewModel next = v->model;
        if (next.Aim(*position, *target, next.camera.up)) v->model = next;
    }
    if (lensAngle > 0.0 && lensAngle < M_PI) v->model.camera.lensAngle = lensAngle;
    return XEN_SUCCESS;
}

// Sets the camera from a box in view axes: origin and corner span its width and height, depth its
// extent along z. The model is written only after the checks have passed, so a refused call
// changes nothing.
StatusInt xenView_setArea(int view, const DPoint3d* corner, const DPoint3d* origin, double depth,
                          double activeDepth, const rotMatrix* rotation) {
    View* v = Host::Get().GetActiveView(view);
    if (!v || !corner || !origin || !rotation) return XEN_ERROR;
    rotMatrix r = *rotation;
    // Accept any orthogonal rotation; re-orthonormalise rows.
    DVec3d x, y, z;
    xenRMatrix_getRow(&x, &r, 0);
    xenRMatrix_getRow(&y, &r, 1);
    if (xenVec_normalize(&x, &x) == 0.0) return XEN_ERROR;
    // Only the first two rows of the rotation are used. z is built from them and y is then rebuilt
    // from z and x, so the axes are exactly perpendicular and right-handed. Parallel rows give a z
    // of length zero and are refused.
    xenVec_crossProduct(&z, &x, &y);
    if (xenVec_normalize(&z, &z) == 0.0) return XEN_ERROR;
    xenVec_crossProduct(&y, &z, &x);
    if (!(depth > 0.0)) return XEN_ERROR;
    DVec3d d = Diff(*corner, *origin);
    double width = std::fabs(xenVec_dotProduct(&d, &x));
    double height = std::fabs(xenVec_dotProduct(&d, &y));
    velahost::ViewCamera& c = v->model.camera;
    double oldW = std::fabs(c.window.high.x - c.window.low.x),
           oldH = std::fabs(c.window.high.y - c.window.low.y);
    double aspect = oldH > 0 ? oldW / oldH : 1.0;
    // A corner straight beside or above the origin gives a flat box, so the missing side comes
    // from the old window's proportions: width 10 and height 0 with an old window of 4 by 2 gives
    // height 5. If both are zero they stay zero and the next test refuses them.
    if (height <= 1e-12 * width) height = width / aspect;
    if (width <= 1e-12 * height) width = height * aspect;
    if (!(width > 0.0) || !(height > 0.0)) return XEN_ERROR;
    // Box in view axes: origin is the low corner; the front face is `depth` above it.
    DPoint3d frontCentre = *origin;
    xenVec_addScaled(&frontCentre, &frontCentre, &x, width * 0.5);
    xenVec_addScaled(&frontCentre, &frontCentre, &y, height * 0.5);
    xenVec_addScaled(&frontCentre, &frontCentre, &z, depth);
    DPoint3d eye = frontCentre;
    double eyeAbove = 0.0;  // eye height above the front face along z
    if (v->rawCameraSet) {
        // Of the raw camera only the height above the front face counts. The eye is put on the
        // box's centre line, and any sideways offset is dropped.
        DVec3d e = Diff(v->rawCamera, frontCentre);
        eyeAbove = xenVec_dotProduct(&e, &z);
        xenVec_addScaled(&eye, &frontCentre, &z, eyeAbove);
    }
    // Distances run from the eye down the view, while activeDepth is measured up from the back
    // face. With the eye 30 above the front, depth 20 and activeDepth 5, front is 30, back 50 and
    // activeDist 45. Without a raw camera the eye lies in the front face and front is 0.
    double front = eyeAbove;
    double back = eyeAbove + depth;
    double activeDist = back - activeDepth;
    DPoint3d target;
    // The target has to lie ahead of the eye. If the active plane is at or behind the eye, half
    // the depth is used instead; activeDistance below still keeps the true value.
    xenVec_addScaled(&target, &eye, &z, -(activeDist > 0 ? activeDist : depth * 0.5));
    c.eye = eye;
    c.target = target;
    c.up = y;
    c.window = {{-width * 0.5, -height * 0.5}, {width * 0.5, height * 0.5}};
    c.front = front;
    c.back = back;
    // Must follow the new eye and target, because TargetDistance is measured between them.
    c.lensAngle = 2.0 * std::atan2(width * 0.5, v->model.TargetDistance());
    v->model.activeDistance = activeDist;
    // The raw camera is used up; the next call puts the eye in the front face unless a new one is
    // set.
    v->rawCameraSet = false;
    Changed(view);
    return XEN_SUCCESS;
}

StatusInt xenView_setActiveDepthPoint(int view, const DPoint3d* point) {
    View* v = Host::Get().GetActiveView(view);
    if (!v || !point) return XEN_ERROR;
    rotMatrix r = v->model.Rotation();
    DVec3d z, d = Diff(*point, v->model.camera.eye);
    xenRMatrix_getRow(&z, &r, 2);
    // The view's z axis points back at the viewer, hence the minus sign. With the eye at height 50
    // looking straight down, a point at height 5 gives 45; a point behind the eye gives a negative
    // distance.
    v->model.activeDistance = -xenVec_dotProduct(&d, &z);
    return XEN_SUCCESS;
}

StatusInt xenView_getViewBox(DPoint3d* origin, DVec3d* delta, rotMatrix* rotation, double* activeDepth,
                             int view) {
    View* v = Host::Get().GetActiveView(view);
    if (!v) return XEN_ERROR;
    v->model.Box(origin, delta, activeDepth);
    if (rotation) *rotation = v->model.Rotation();
    return XEN_SUCCESS;
}

StatusInt xenView_synchViewParamsWithViewInfo(int view, WindowHandle, int) {
    View* v = Host::Get().GetView(view);
    if (!v) return XEN_ERROR;
    v->viewport->SetupFromViewInfo(true);
    return XEN_SUCCESS;
}

StatusInt xenView_getStandardCameraLens(double* lensAngle, double* lensLength, int lens) {
    if (lens < 0 || lens >= XEN_STANDARD_LENSES) return XEN_ERROR;
    if (lensLength) *lensLength = kLensLengths[lens];
    // The 50.0 lens, index 3, gives 2 * atan(0.424), about 46 degrees.
    if (lensAngle) *lensAngle = 2.0 * std::atan(kFrameHalfWidth / kLensLengths[lens]);
    return XEN_SUCCESS;
}

// The inverse of the angle formula above: pi/2 gives 21.2. A result of 0 marks an angle outside
// the open range 0 to pi.
double xenView_cameraLensLengthFromAngle(double lensAngle) {
    if (!(lensAngle > 0.0 && lensAngle < M_PI)) return 0.0;
    return kFrameHalfWidth / std::tan(lensAngle * 0.5);
}

StatusInt xenView_screenToPoint(DPoint3d* point, const DPoint3d* screenPoint, int view) {
    View* v = Host::Get().GetActiveView(view);
    if (!v || !point || !screenPoint) return XEN_ERROR;
    DPoint3d vp, npc;
    v->model.ScreenToView(&vp, *screenPoint);
    v->model.ViewToNpc(&npc, vp);
    // A screen position fixes a line into the view, not a point. Replacing z with the active depth
    // picks the point on the active plane.
    npc.z = v->model.ActiveNpcZ();
    v->model.NpcToDesign(point, npc);
    return XEN_SUCCESS;
}

StatusInt xenView_pointToScreen(DPoint3d* screenPoint, const DPoint3d* point, int view) {
    View* v = Host::Get().GetActiveView(view);
    if (!v || !point || !screenPoint) return XEN_ERROR;
    DPoint3d npc, vp;
    // A point that cannot be projected gives XEN_ERROR and leaves screenPoint as it was.
    if (!v->model.DesignToNpc(&npc, *point)) return XEN_ERROR;
    v->model.NpcToView(&vp, npc);
    v->model.ViewToScreen(screenPoint, vp);
    return XEN_SUCCESS;
}

StatusInt xenVec_projectPointToPlaneInView(DPoint3d* out, const DPoint3d* point, const DPoint3d* planePoint,
                                           const DVec3d* planeNormal, int view) {
    View* v = Host::Get().GetActiveView(view);
    if (!v || !out || !point || !planePoint || !planeNormal) return XEN_ERROR;
    DPoint3d origin;
    DVec3d direction;
    // Only the direction is used. The line runs through the given point itself, so the result
    // covers that point in this view; the status comes from the plane intersection.
    v->model.LineOfSight(&origin, &direction, *point);
    return xenVec_linePlaneIntersect(out, point, &direction, planePoint, planeNormal, 0);
}

// Points into the host's own View, so the caller must not free it. Views that are off have a
// window too.
WindowHandle xenWindow_viewWindowGet(int view) {
    View* v = Host::Get().GetView(view);
    return v ? &v->window : nullptr;
}
int xenWindow_getViewNumber(WindowHandle window) {
    return window && window->kind == 0 ? window->view : -1;
}
StatusInt xenWindow_contentRectGetGlobal(ScreenRect* rect, WindowHandle window) {
    if (!rect || !window) return XEN_ERROR;
    // Kind 0 marks a view window. Its rectangle is read from the view model, which the screen
    // conversions also work with, and not from window->rect.
    if (window->kind == 0) {
        View* v = Host::Get().GetView(window->view);
        if (!v) return XEN_ERROR;
        *rect = v->model.rect;
        return XEN_SUCCESS;
    }
    *rect = window->rect;
    return XEN_SUCCESS;
}
int xenWindow_getSelectedViewIndex() {
    return Host::Get().selectedView;
}
bool xenWindow_isVisible(WindowHandle window) {
    if (!window) return false;
    if (window->kind == 0) return xenView_isVisible(window->view);
    return window->visible;
}
StatusInt xenWindow_show(WindowHandle window) {
    if (!window) return XEN_ERROR;
    // A view window goes through xenView_turnOn, so its view also becomes active and is marked for
    // redraw. Other windows just get their visible flag.
    if (window->kind == 0) return xenView_turnOn(window->view);
    window->visible = true;
    return XEN_SUCCESS;
}
HWND__* xenWindow_getNativeHandle(WindowHandle window) {
    return window ? window->native : nullptr;
}
void xenWindow_setCursor(WindowHandle window, HICON__* cursor) {
    if (window) window->cursor = cursor;
}
void xenView_defaultCursor() {
    for (View& v : Host::Get().views) v.window.cursor = nullptr;
}

}  // extern "C"
