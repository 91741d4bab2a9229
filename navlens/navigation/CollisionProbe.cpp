// ProbeDistance: how far the nearest element lies along a probe from the eye, found with the
// host's locate in the camera's view. The view is re-aimed along the probe, switched to a parallel
// box, narrowed to a strip when the eye height is kept, and restored exactly afterwards by a guard,
// whichever way the probe ends.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "camera/VectorOps.h"
#include "camera/ViewHelpers.h"
#include "navigation/CameraNavigation.h"
#include "navigation/CollisionClearance.h"

namespace {

using navlens_vec::Length;
constexpr auto Sub = navlens_vec::Diff;
constexpr auto Unit = navlens_vec::UnitDivided;
DPoint3d Along(const DPoint3d& p, const DVec3d& unit, double s) {
    return navlens_vec::Offset(p, unit, s);
}

constexpr uint32_t kCameraOnBit = 1u << 22;   // view flags word 0
constexpr uint32_t kControl46Bit = 1u << 14;  // view flags word 1
constexpr uint32_t kLocatePrefBits = 0xEu;    // bits 1..3 of the locate preference word

// Everything a probe changes in the live view: taken when the guard is made (the view monitor is
// dropped meanwhile, so that nothing redraws the camera for the probe's changes) and put back, in
// the same order as always, when it ends.
class ProbeViewGuard {
  public:
    ProbeViewGuard(IViewManager& views, Viewport* viewport, int view, IViewMonitor* monitor)
        : views_(views), viewport_(viewport), view_(view), monitor_(monitor) {
        if (monitor_ != nullptr) views_.DropViewMonitor(monitor_);
        xenView_getCameraParameters(&position_, &target_, &up_, &rotation_, &window_, &front_, &back_, view_);
        xenView_getCamera(&lensAngle_, nullptr, view_);
        xenView_getFlags(&flags_, view_);
        locatePrefs_ = userPrefsP->locateFlags & kLocatePrefBits;
    }
    ProbeViewGuard(const ProbeViewGuard&) = delete;
    ProbeViewGuard& operator=(const ProbeViewGuard&) = delete;

    ~ProbeViewGuard() {
        if (strip_ != nullptr) strip_->SetFrustumFromRootCorners(box_, 1.0);
        userPrefsP->locateFlags = (userPrefsP->locateFlags & ~kLocatePrefBits) | locatePrefs_;
        // The lens angle goes back as it was, not as recomputed from the window.
        const double* lens = lensAngle_ > 0.0 && lensAngle_ < M_PI ? &lensAngle_ : nullptr;
        xenView_setCameraParameters(&position_, &target_, &up_, lens, nullptr, &window_, &front_, &back_,
                                    view_);
        xenView_setDisplayControl(XEN_DISPLAY_CONTROL46, view_, (flags_.word1 & kControl46Bit) ? 1 : 0);
        xenView_setDisplayControl(XEN_DISPLAY_FRONTCLIP_OFF, view_, (flags_.word1 & kFrontClipOff) ? 1 : 0);
        xenView_setDisplayControl(XEN_DISPLAY_BACKCLIP_OFF, view_, (flags_.word1 & kBackClipOff) ? 1 : 0);
        xenView_setDisplayControl(XEN_DISPLAY_CAMERA, view_, (flags_.word0 & kCameraOnBit) ? 1 : 0);
        viewport_->SetupFromViewInfo(true);
        if (monitor_ != nullptr) views_.AddViewMonitor(monitor_);
    }

    // The view's window as it was.
    const DRange2d& window() const { return window_; }
    // Keeps the view box of orb, so that its end puts the frustum back before anything else.
    void KeepViewBox(OrbViewport* orb) {
        strip_ = orb;
        orb->GetViewBox(box_, XEN_COORD_ROOT);
    }

  private:
    IViewManager& views_;
    Viewport* viewport_;
    int view_;
    IViewMonitor* monitor_;
    DPoint3d position_{}, target_{};
    DVec3d up_{};
    rotMatrix rotation_{};
    DRange2d window_{};
    double front_ = 0.0, back_ = 0.0;
    double lensAngle_ = 0.0;
    ViewFlags flags_{};
    uint32_t locatePrefs_ = 0;
    OrbViewport* strip_ = nullptr;
    DPoint3d box_[8];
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

// The probe's line: from e towards t (length d), the locate's point p at `range` along it, the clip
// distances of the probe's box, the radius looked for about the line, and how far a vertical probe
// starts behind the eye.
struct ProbeLine {
    DPoint3d e{}, t{}, p{};
    double d = 0.0, range = 0.0, front = 0.0, back = 0.0, radius = 0.0, lift = 0.0;
    bool vertical = false;
};

// The end point of the probe from the eye e and the focus c of the centred probe camera.
DPoint3d ProbeTarget(const Camera& probe, int direction, int mode, double amount, bool down,
                     const DPoint3d& e, const DPoint3d& c) {
    const double reach = Length(Sub(c, e));
    const bool level = mode != Slide && mode != Glide;
    switch (direction) {
        case kProbeBackward:
            return DPoint3d{2.0 * e.x - c.x, 2.0 * e.y - c.y, 2.0 * e.z - c.z};
        case kProbeSideways:
        case kProbeUp: {
            Camera moved;
            moved.CopyFrom(probe);
            moved.Move(0.0, direction == kProbeSideways ? amount : 0.0, direction == kProbeUp ? amount : 0.0,
                       0.0, 0.0, true, level);
            return Along(e, Unit(Sub(moved.eye, probe.eye)), reach);
        }
        case kProbeVertical:
            return DPoint3d{e.x, e.y, down ? e.z - reach : e.z + reach};
        default:
            return c;
    }
}

// The probe's line for the camera and settings; false when there is no direction to probe.
bool AimProbe(const Camera& probe, const NavInfo& settings, int direction, int mode, double amount, bool down,
              bool fromFocus, ProbeLine* line) {
    const double foot = UorsPerFoot();
    ProbeLine& l = *line;
    l.e = probe.eye;
    DPoint3d c = probe.focus;
    if (direction == kProbeVertical && fromFocus) std::swap(l.e, c);
    l.t = ProbeTarget(probe, direction, mode, amount, down, l.e, c);
    // With the eye height kept, obstacles are looked for below the eye, down to the knees.
    if (settings.height) {
        if (direction != kProbeUp && direction != kProbeVertical) {
            l.radius = 0.33 * settings.eyeHeight;
            const double drop = std::fabs(l.radius * std::cos(probe.pitch * (M_PI / 180.0)));
            l.e.z -= drop;
            l.t.z -= drop;
        } else {
            l.radius = foot * 0.5;
        }
    }
    l.d = Length(Sub(l.t, l.e));
    if (amount != 0.0) {
        l.range = std::fabs(amount);
        l.back = std::max(2.0 * std::fabs(amount), 1.25 * foot);
        l.front = l.back * 0.001;
    } else {
        l.range = xenCnv_subUnitsToUors(10.0);
        l.front = 0.5;
        l.back = 500.0;
    }
    l.range = std::min(l.range, l.d);
    if (!(l.range > 0.0)) return false;  // eye on the focus: there is no direction to probe
    l.p = Along(l.e, Unit(Sub(l.t, l.e)), l.range);
    // A vertical probe starts behind the eye by twice the front clip distance, so that a floor
    // the eye stands on (a point picked in a plan lies on it) is in front of the clip plane and
    // not skipped for the surface below it; the distance is then measured from the eye again.
    l.vertical = direction == kProbeVertical;
    l.lift = l.vertical ? 2.0 * l.front : 0.0;
    if (l.vertical) {
        l.e = Along(l.e, Unit(Sub(l.t, l.e)), -l.lift);
        l.d += l.lift;
    }
    return true;
}

// The locate's aperture in pixels: 2, or with the eye height kept the radius (at least a foot)
// in pixels of the probe's view.
int ProbeAperture(const NavInfo& settings, double radius, int view) {
    if (!settings.height) return 2;
    const double foot = UorsPerFoot();
    const DPoint3d s0{0.0, 0.0, 0.0}, s1{0.0, 1.0, 0.0};
    DPoint3d p0{}, p1{};
    xenView_screenToPoint(&p0, &s0, view);
    xenView_screenToPoint(&p1, &s1, view);
    const double pixel = Length(Sub(p1, p0));
    if (pixel == 0.0) return 6;
    if (radius < foot) return int(std::trunc(foot / pixel + 0.99));
    return std::max(int(std::trunc(radius / pixel + 0.99)), 6);
}

// Narrows the view to a vertical strip about the probe, so that only what lies straight ahead
// counts; the strip's screen columns go to *columns.
void NarrowToStrip(OrbViewport* orb, int direction, int aperture, PixelRange* columns) {
    ScreenRect rect{};
    orb->GetViewRect(&rect, XEN_COORD_SCREEN);
    const double w = rect.right - rect.left;
    double a = aperture * 0.2;
    if (direction == kProbeSideways) a *= 0.2;
    a = std::max(a, 6.0);
    columns->low = int(std::floor(rect.left + (w - a) * 0.5));
    columns->high = int(std::floor(rect.right - (w - a) * 0.5));
    DPoint3d corners[8];
    orb->GetViewBox(corners, XEN_COORD_SCREEN);
    for (int i = 0; i < 8; ++i) corners[i].x = (i & 1) ? columns->high : columns->low;
    orb->ScreenToView(corners, corners, 8);
    orb->ViewToRoot(corners, corners, 8);
    orb->SetFrustumFromRootCorners(corners, 1.0);
}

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
    ProbeLine line;
    if (!AimProbe(probe, *settings, direction, mode, amount, down, fromFocus, &line)) return 0.0;

    ProbeViewGuard guard(views, viewport, view, monitor);
    // Aim the view along the probe as a parallel box and let the locate look along it. The window
    // keeps its size but is centred on the line of sight: a shifted lens would otherwise leave the
    // probe point off the middle of the view, outside the strip cut from it below.
    const DRange2d& window = guard.window();
    const double halfWidth = 0.5 * std::fabs(window.high.x - window.low.x);
    const double halfHeight = 0.5 * std::fabs(window.high.y - window.low.y);
    const DRange2d centred{{-halfWidth, -halfHeight}, {halfWidth, halfHeight}};
    xenView_setCameraParameters(&line.e, &line.p, nullptr, nullptr, nullptr, &centred, &line.front,
                                &line.back, view);
    userPrefsP->locateFlags = (userPrefsP->locateFlags & ~0x6u) | 0x8u;
    xenView_setDisplayControl(XEN_DISPLAY_CONTROL46, view, 0);
    xenView_setDisplayControl(XEN_DISPLAY_FRONTCLIP_OFF, view, 0);
    xenView_setDisplayControl(XEN_DISPLAY_CAMERA, view, 0);
    xenView_setDisplayControl(XEN_DISPLAY_BACKCLIP_OFF, view, amount == 0.0 ? 1 : 0);
    viewport->SetupFromViewInfo(true);

    const int aperture = ProbeAperture(*settings, line.radius, view);
    OrbViewport* orb = dynamic_cast<OrbViewport*>(viewport);
    const bool strip =
        orb != nullptr && settings->height && direction != kProbeUp && direction != kProbeVertical;
    PixelRange columns{};
    if (strip) {
        guard.KeepViewBox(orb);
        NarrowToStrip(orb, direction, aperture, &columns);
    }

    DPoint3d hit{};
    if (ILocateElements::GetManager().LocateNearestAcceptedHit(
            &hit, &line.p, viewport, aperture, strip ? &columns : nullptr,
            line.vertical ? AcceptSurfaces : nullptr) != XEN_SUCCESS)
        return 0.0;
    double param = 0.0;
    if (xenVec_projectPointToLine(nullptr, &param, &hit, &line.e, &line.t) != XEN_SUCCESS || !(param > 0.0))
        return 0.0;
    return line.vertical ? std::max(param * line.d - line.lift, kOnSurface) : param * line.d;
}
