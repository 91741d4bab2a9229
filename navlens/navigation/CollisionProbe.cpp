// ProbeDistance: how far the nearest element lies along a probe from the eye, found with the
// host's locate in the camera's view. The view is re-aimed along the probe, switched to a parallel
// box, narrowed to a strip when the eye height is kept, and restored exactly afterwards.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "navigation/CameraNavigation.h"
#include "navigation/CollisionClearance.h"

namespace {

DVec3d Sub(const DPoint3d& a, const DPoint3d& b) {
    return DVec3d{a.x - b.x, a.y - b.y, a.z - b.z};
}
double Length(const DVec3d& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
DPoint3d Along(const DPoint3d& p, const DVec3d& unit, double s) {
    return DPoint3d{p.x + unit.x * s, p.y + unit.y * s, p.z + unit.z * s};
}
DVec3d Unit(const DVec3d& v) {
    const double l = Length(v);
    return l > 0.0 ? DVec3d{v.x / l, v.y / l, v.z / l} : DVec3d{0.0, 0.0, 0.0};
}

constexpr uint32_t kCameraOnBit = 1u << 22;   // view flags word 0
constexpr uint32_t kControl46Bit = 1u << 14;  // view flags word 1
constexpr uint32_t kFrontClipOffBit = 1u << 18;
constexpr uint32_t kBackClipOffBit = 1u << 19;
constexpr uint32_t kLocatePrefBits = 0xEu;  // bits 1..3 of the locate preference word

// Everything a probe changes in the view, taken before it starts.
struct SavedView {
    DPoint3d position{}, target{};
    DVec3d up{};
    rotMatrix rotation{};
    DRange2d window{};
    double front = 0.0, back = 0.0;
    double lensAngle = 0.0;
    ViewFlags flags{};
    uint32_t locatePrefs = 0;
};

// Floors and ceilings are surfaces: the vertical probes look through curves and other linear
// elements.
int AcceptSurfaces(ElementId element, ModelRefP model, char*) {
    ElmDscrP descr = nullptr;
    if (xenElmdscr_read(&descr, element, model) != XEN_SUCCESS) return 0;
    const int type = xenElmdscr_getType(descr);
    xenElmdscr_freeAll(&descr);
    return type == XEN_ELEM_SHAPE || type == XEN_ELEM_MESH ? 2 : 0;
}

// The nearest hit any closer than this to the eye counts as a surface through the eye.
constexpr double kOnSurface = std::numeric_limits<double>::min();

}  // namespace

double CameraNavigation::ProbeDistance(int direction, int mode, double amount, bool down, bool fromFocus) {
    if (camera == nullptr || settings == nullptr) return 0.0;
    if (!settings->collision && direction != kProbeVertical) return 0.0;
    IViewManager& views = IViewManager::GetManager();
    const int view = camera->viewNumber;
    Viewport* viewport = camera->IsValid() ? views.GetViewport(view) : nullptr;
    if (viewport == nullptr) return 0.0;

    // The probe works on a centred copy of the camera; the camera itself is not touched.
    Camera probe;
    probe.CopyFrom(*camera);
    if (probe.projectionKind != Centered) probe.SetProjectionKind(Centered);
    probe.UpdateAngles();
    const double foot = UorsPerFoot();

    DPoint3d e = probe.eye;
    DPoint3d c = probe.focus;
    if (direction == kProbeVertical && fromFocus) std::swap(e, c);
    const double reach = Length(Sub(c, e));
    DPoint3d t = c;
    const bool level = mode != Slide && mode != Glide;
    switch (direction) {
        case kProbeBackward:
            t = DPoint3d{2.0 * e.x - c.x, 2.0 * e.y - c.y, 2.0 * e.z - c.z};
            break;
        case kProbeSideways:
        case kProbeUp: {
            Camera moved;
            moved.CopyFrom(probe);
            moved.Move(0.0, direction == kProbeSideways ? amount : 0.0, direction == kProbeUp ? amount : 0.0,
                       0.0, 0.0, true, level);
            t = Along(e, Unit(Sub(moved.eye, probe.eye)), reach);
            break;
        }
        case kProbeVertical:
            t = DPoint3d{e.x, e.y, down ? e.z - reach : e.z + reach};
            break;
        default:
            break;
    }

    // With the eye height kept, obstacles are looked for below the eye, down to the knees.
    double radius = 0.0;
    if (settings->height) {
        if (direction != kProbeUp && direction != kProbeVertical) {
            radius = 0.33 * settings->eyeHeight;
            const double drop = std::fabs(radius * std::cos(probe.pitch * (M_PI / 180.0)));
            e.z -= drop;
            t.z -= drop;
        } else {
            radius = foot * 0.5;
        }
    }

    double d = Length(Sub(t, e));
    double range = 0.0, front = 0.0, back = 0.0;
    if (amount != 0.0) {
        range = std::fabs(amount);
        back = std::max(2.0 * std::fabs(amount), 1.25 * foot);
        front = back * 0.001;
    } else {
        range = xenCnv_subUnitsToUors(10.0);
        front = 0.5;
        back = 500.0;
    }
    range = std::min(range, d);
    if (!(range > 0.0)) return 0.0;  // eye on the focus: there is no direction to probe
    const DPoint3d p = Along(e, Unit(Sub(t, e)), range);
    // A vertical probe starts behind the eye by twice the front clip distance, so that a floor
    // the eye stands on (a point picked in a plan lies on it) is in front of the clip plane and
    // not skipped for the surface below it; the distance is then measured from the eye again.
    const bool vertical = direction == kProbeVertical;
    const double lift = vertical ? 2.0 * front : 0.0;
    if (vertical) {
        e = Along(e, Unit(Sub(t, e)), -lift);
        d += lift;
    }

    if (monitor != nullptr) views.DropViewMonitor(monitor);
    SavedView saved;
    xenView_getCameraParameters(&saved.position, &saved.target, &saved.up, &saved.rotation, &saved.window,
                                &saved.front, &saved.back, view);
    xenView_getCamera(&saved.lensAngle, nullptr, view);
    xenView_getFlags(&saved.flags, view);
    saved.locatePrefs = userPrefsP->locateFlags & kLocatePrefBits;

    // Aim the view along the probe as a parallel box and let the locate look along it. The window
    // keeps its size but is centred on the line of sight: a shifted lens would otherwise leave the
    // probe point off the middle of the view, outside the strip cut from it below.
    const double halfWidth = 0.5 * std::fabs(saved.window.high.x - saved.window.low.x);
    const double halfHeight = 0.5 * std::fabs(saved.window.high.y - saved.window.low.y);
    const DRange2d centred{{-halfWidth, -halfHeight}, {halfWidth, halfHeight}};
    xenView_setCameraParameters(&e, &p, nullptr, nullptr, nullptr, &centred, &front, &back, view);
    userPrefsP->locateFlags = (userPrefsP->locateFlags & ~0x6u) | 0x8u;
    xenView_setDisplayControl(XEN_DISPLAY_CONTROL46, view, 0);
    xenView_setDisplayControl(XEN_DISPLAY_FRONTCLIP_OFF, view, 0);
    xenView_setDisplayControl(XEN_DISPLAY_CAMERA, view, 0);
    xenView_setDisplayControl(XEN_DISPLAY_BACKCLIP_OFF, view, amount == 0.0 ? 1 : 0);
    viewport->SetupFromViewInfo(true);

    int aperture = 2;
    if (settings->height) {
        const DPoint3d s0{0.0, 0.0, 0.0}, s1{0.0, 1.0, 0.0};
        DPoint3d p0{}, p1{};
        xenView_screenToPoint(&p0, &s0, view);
        xenView_screenToPoint(&p1, &s1, view);
        const double pixel = Length(Sub(p1, p0));
        if (pixel == 0.0)
            aperture = 6;
        else if (radius < foot)
            aperture = int(std::trunc(foot / pixel + 0.99));
        else
            aperture = std::max(int(std::trunc(radius / pixel + 0.99)), 6);
    }

    // Narrow the view to a vertical strip about the probe, so that only what lies straight ahead counts.
    OrbViewport* orb = dynamic_cast<OrbViewport*>(viewport);
    const bool strip =
        orb != nullptr && settings->height && direction != kProbeUp && direction != kProbeVertical;
    DPoint3d savedBox[8];
    PixelRange columns{};
    if (strip) {
        orb->GetViewBox(savedBox, XEN_COORD_ROOT);
        ScreenRect rect{};
        orb->GetViewRect(&rect, XEN_COORD_SCREEN);
        const double w = rect.right - rect.left;
        double a = aperture * 0.2;
        if (direction == kProbeSideways) a *= 0.2;
        a = std::max(a, 6.0);
        columns.low = int(std::floor(rect.left + (w - a) * 0.5));
        columns.high = int(std::floor(rect.right - (w - a) * 0.5));
        DPoint3d corners[8];
        orb->GetViewBox(corners, XEN_COORD_SCREEN);
        for (int i = 0; i < 8; ++i) corners[i].x = (i & 1) ? columns.high : columns.low;
        orb->ScreenToView(corners, corners, 8);
        orb->ViewToRoot(corners, corners, 8);
        orb->SetFrustumFromRootCorners(corners, 1.0);
    }

    double distance = 0.0;
    DPoint3d hit{};
    if (ILocateElements::GetManager().LocateNearestAcceptedHit(
            &hit, &p, viewport, aperture, strip ? &columns : nullptr, vertical ? AcceptSurfaces : nullptr) ==
        XEN_SUCCESS) {
        double param = 0.0;
        if (xenVec_projectPointToLine(nullptr, &param, &hit, &e, &t) == XEN_SUCCESS && param > 0.0)
            distance = vertical ? std::max(param * d - lift, kOnSurface) : param * d;
    }

    // Put everything back as it was.
    if (strip) orb->SetFrustumFromRootCorners(savedBox, 1.0);
    userPrefsP->locateFlags = (userPrefsP->locateFlags & ~kLocatePrefBits) | saved.locatePrefs;
    // The lens angle goes back as it was, not as recomputed from the window.
    const double* lens = saved.lensAngle > 0.0 && saved.lensAngle < M_PI ? &saved.lensAngle : nullptr;
    xenView_setCameraParameters(&saved.position, &saved.target, &saved.up, lens, nullptr, &saved.window,
                                &saved.front, &saved.back, view);
    xenView_setDisplayControl(XEN_DISPLAY_CONTROL46, view, (saved.flags.word1 & kControl46Bit) ? 1 : 0);
    xenView_setDisplayControl(XEN_DISPLAY_FRONTCLIP_OFF, view,
                              (saved.flags.word1 & kFrontClipOffBit) ? 1 : 0);
    xenView_setDisplayControl(XEN_DISPLAY_BACKCLIP_OFF, view, (saved.flags.word1 & kBackClipOffBit) ? 1 : 0);
    xenView_setDisplayControl(XEN_DISPLAY_CAMERA, view, (saved.flags.word0 & kCameraOnBit) ? 1 : 0);
    viewport->SetupFromViewInfo(true);
    if (monitor != nullptr) views.AddViewMonitor(monitor);
    return distance;
}
