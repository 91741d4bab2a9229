// The locate manager and the interactive pick calls.
#include "velahost/Locate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Host.h"
#include "LocateIndex.h"
#include "ViewportImpl.h"
#include "velahost/XenGeometry.h"

// What a pick returns. Callers get a pointer to the session's one instance, so the next successful
// pick overwrites what an earlier pointer shows.
struct HitPath {
    ModelRefP model = nullptr;
    ElementId element = 0;
    DPoint3d point{};
};

namespace velahost {

namespace {

// The filter stays in force for later picks until it is replaced or xenLocate_init clears it; last
// is meaningful only while hasLast is true.
struct PickState {
    XenLocateFilterFunc filter = nullptr;
    HitPath last;
    bool hasLast = false;
};
PickState& Pick() {
    // The state lives in the session's parts, so a renewed session starts without a filter or a
    // last hit.
    return Host::Get().parts.Get<PickState>();
}

// Design size of one pixel at eye depth t (camera) or everywhere (parallel): r0 + k * t.
void PixelSize(const ViewportImpl& vp, double* r0, double* k) {
    // A window 40000 units wide over 400 pixels gives 100 units per pixel in a parallel view. With
    // the camera on and the target 50000 away, k is 0.002, which again makes 100 at the target and
    // 50 halfway there.
    const ViewModel& m = vp.GetView().model;
    double W = std::max(1, m.rect.right - m.rect.left);
    double w = std::fabs(m.camera.window.high.x - m.camera.window.low.x);
    if (m.cameraOn) {
        double dT = std::max(m.TargetDistance(), 1e-300);
        *r0 = 0;
        *k = w / W / dT;
    } else {
        *r0 = w / W;
        *k = 0;
    }
}

// Nearest hit among rays through the pixel offsets within the aperture.
// With a filter, the nearest accepted hit of a pick (explanation from the filter); without one,
// the nearest hit of the elements that `accept` (when given) accepts.
bool LocateRays(ViewportImpl& vp, const DPoint3d& point, int aperture, const PixelRange* range, RayHit* best,
                XenLocateFilterFunc filter, char* explanation, std::vector<RayHit>* all,
                XenLocateFilterFunc accept = nullptr) {
    Host& host = Host::Get();
    if (!host.model) return false;
    const ViewModel& m = vp.GetView().model;
    PixelPoint centre;
    if (!vp.ToPixel(point, &centre)) return false;
    double nearD, farD;
    vp.DepthRange(&nearD, &farD);
    double r0, k;
    PixelSize(vp, &r0, &k);
    // The line of sight comes first, which lets it win ties. An aperture above 1 adds two rings of
    // eight rays at half and full aperture: 4 gives radii of 2 and 4 pixels, 17 rays in all.
    std::vector<std::pair<double, double>> offsets{{0, 0}};
    if (aperture > 1) {
        for (double radius : {aperture * 0.5, double(aperture)})
            for (int i = 0; i < 8; ++i)
                offsets.push_back({radius * std::cos(i * M_PI / 4), radius * std::sin(i * M_PI / 4)});
    }
    const Model& index = *host.model;
    rotMatrix r = m.Rotation();
    DVec3d z;
    xenRMatrix_getRow(&z, &r, 2);
    // Row 2 of the rotation is the view's z axis, which points towards the viewer, so its negative
    // looks into the scene.
    DVec3d viewDir{-z.x, -z.y, -z.z};
    bool found = false;
    for (auto [ox, oy] : offsets) {
        double px = centre.x + ox, py = centre.y + oy;
        if (range) {
            // The range is in screen pixels, so the view's left edge is added; half a pixel of
            // slack lets a range of 100 to 200 admit 99.5 to 200.5.
            double sx = px + m.rect.left;
            if (sx < range->low - 0.5 || sx > range->high + 0.5) continue;
        }
        DPoint3d npc, onPlane;
        // Keeping the centre's z puts every offset point at the same view depth as the given point
        // before a ray is laid through it.
        m.ViewToNpc(&npc, {px, py, centre.z});
        m.NpcToDesign(&onPlane, npc);
        DPoint3d origin;
        DVec3d dir;
        m.LineOfSight(&origin, &dir, onPlane);
        // Depth along the view direction = t * cosine for camera rays.
        double cosine = std::max(1e-9, xenVec_dotProduct(&dir, &viewDir));
        // A slanted ray travels further to reach the same depth: with a cosine of 0.5, a near
        // depth of 100 becomes t = 200. Infinite limits become huge finite ones.
        double tMin = std::isfinite(nearD) ? nearD / cosine : -1e300;
        double tMax = std::isfinite(farD) ? farD / cosine : 1e300;
        if (!m.cameraOn) {
            // Parallel rays start on the eye plane: depth equals t.
            tMin = std::isfinite(nearD) ? nearD : -1e300;
            tMax = std::isfinite(farD) ? farD : 1e300;
        }
        RayHit h;
        if (!filter) {
            // Elements that `accept` refuses are looked through: the ray goes on behind them.
            bool hit = false;
            for (double from = tMin; index.Cast(origin, dir, from, tMax, r0 * 1.5, k * 1.5, &h);) {
                if (!accept || accept(h.element, ToRef(host.model.get()), nullptr) == 2) {
                    hit = true;
                    break;
                }
                // The step must be positive, or the next cast would return the same hit. It grows
                // with t so that it is not lost in rounding: at t = 50000 it is 0.00005.
                from = h.t + 1e-9 * std::max(1.0, std::fabs(h.t));
            }
            if (!hit) continue;
            double depth = h.t * (m.cameraOn ? cosine : 1.0);
            // Rays around the centre win only when clearly nearer: ties go to the line of sight itself.
            if (!found || depth < best->t - 1e-9 * std::max(1.0, std::fabs(best->t))) {
                *best = h;
                // From here t holds depth along the view direction instead of distance along the
                // ray, so that hits from differently slanted rays compare fairly. Callers receive
                // it in that form.
                best->t = depth;
                found = true;
            }
            continue;
        }
        // With a filter: walk hits front to back until one is accepted.
        double from = tMin;
        // Limits the walk to 256 hits per ray, however many the filter refuses.
        for (int guard = 0; guard < 256; ++guard) {
            // Curves are caught within the whole aperture here, against 1.5 pixels without a
            // filter: aperture 4 at 100 units per pixel accepts a miss of up to 400 units.
            if (!index.Cast(origin, dir, from, tMax, r0 * std::max(aperture, 1), k * std::max(aperture, 1),
                            &h))
                break;
            int verdict = filter(h.element, ToRef(host.model.get()), explanation);
            // A verdict of 2 accepts the element; any other value moves on to the next hit behind
            // it.
            if (verdict == 2) {
                double depth = h.t * (m.cameraOn ? cosine : 1.0);
                if (!found || depth < best->t) {
                    *best = h;
                    best->t = depth;
                    found = true;
                }
                break;
            }
            from = h.t + 1e-9 * std::max(1.0, std::fabs(h.t));
        }
    }
    (void)all;
    return found;
}

// Keeps no data of its own: the pick state is in the session, so one instance can serve successive
// sessions.
class LocateManager : public ILocateElements {
  public:
    StatusInt LocateNearestHit(DPoint3d* hitPoint, const DPoint3d* point, Viewport* viewport, int aperture,
                               const PixelRange* range) override {
        return LocateNearestAcceptedHit(hitPoint, point, viewport, aperture, range, nullptr);
    }
    StatusInt LocateNearestAcceptedHit(DPoint3d* hitPoint, const DPoint3d* point, Viewport* viewport,
                                       int aperture, const PixelRange* range,
                                       XenLocateFilterFunc accept) override {
        // The cast is unchecked, so every Viewport passed in must be a ViewportImpl.
        auto* vp = static_cast<ViewportImpl*>(viewport);
        if (!vp || !point || !vp->GetView().active) return XEN_ERROR;
        RayHit h;
        if (!LocateRays(*vp, *point, aperture, range, &h, nullptr, nullptr, nullptr, accept))
            return XEN_ERROR;
        if (hitPoint) *hitPoint = h.point;
        return XEN_SUCCESS;
    }
    StatusInt LocateVisiblePoint(DPoint3d* hitPoint, const DPoint3d* point, Viewport* viewport,
                                 double aperture, int) override {
        // Fractions round up, so 2.5 searches with 3; an aperture of 1 or less casts only the
        // central ray.
        return LocateNearestHit(hitPoint, point, viewport, int(std::ceil(aperture)), nullptr);
    }
    // Sets reason to 0 for a hit, 1 for an unusable view or missing point and 2 when no element
    // was accepted. A failed pick leaves the last hit as it was.
    HitPath* DoLocateHitPath(int* reason, char* explanation, int, const DPoint3d* point, int view,
                             int) override {
        // Cleared first, so that text found after the search can only come from the filter during
        // this pick.
        if (explanation) explanation[0] = 0;
        Host& host = Host::Get();
        View* v = host.GetActiveView(view);
        if (!v || !point) {
            if (reason) *reason = 1;
            return nullptr;
        }
        char local[256] = {0};
        // The filter always gets a buffer to write to. A caller's own buffer needs room for 256
        // characters, the size assumed for the default text below.
        char* text = explanation ? explanation : local;
        RayHit h;
        // Without a session filter an accept-all one is passed, since a null filter would switch
        // LocateRays to its other search with the narrower tolerance.
        XenLocateFilterFunc filter =
            Pick().filter ? Pick().filter : [](ElementId, ModelRefP, char*) { return 2; };
        if (!LocateRays(*v->viewport, *point, 4, nullptr, &h, filter, text, nullptr)) {
            if (reason) *reason = 2;
            if (!text[0]) std::snprintf(text, 256, "%s", "No element found");
            return nullptr;
        }
        if (reason) *reason = 0;
        Pick().last = {ToRef(host.model.get()), h.element, h.point};
        Pick().hasLast = true;
        return &Pick().last;
    }
};

}  // namespace

}  // namespace velahost

ILocateElements& ILocateElements::GetManager() {
    static velahost::LocateManager manager;
    return manager;
}

extern "C" {

// Dropping the last hit makes xenLocate_getProjectedPoint fail until another pick succeeds.
void xenLocate_init() {
    velahost::Pick().filter = nullptr;
    velahost::Pick().hasLast = false;
}
void xenLocate_normal() {}
void xenLocate_allowLocked() {}
void xenLocate_allowAllModels(int) {}
void xenLocate_setFunction(int slot, XenLocateFilterFunc function) {
    // Only slot 4 has an effect; a null function there goes back to accepting every element.
    if (slot == 4) velahost::Pick().filter = function;
}
StatusInt xenLocate_getProjectedPoint(DPoint3d* point) {
    if (!point || !velahost::Pick().hasLast) return XEN_ERROR;
    *point = velahost::Pick().last.point;
    return XEN_SUCCESS;
}
void xenLocate_showErrorExplanation(const char* explanation, int) {
    velahost::Host::Get().AddMessage("center", 11, explanation ? explanation : "");
}
void xenLocate_showPathInfo(const HitPath* path) {
    if (!path) return;
    const velahost::Element* e = velahost::FromRef(path->model)->Get(path->element);
    // An element that is no longer found, or has no name, is shown as "element".
    velahost::Host::Get().AddMessage("center", 12, e && !e->name.empty() ? e->name : "element");
}
void xenAutoLocate_enable(int, int, int) {}
void xenMagnet_enableLocate(int) {}
ElementId xenDisplayPath_getCursorElem(const HitPath* path) {
    return path ? path->element : 0;
}
ModelRefP xenDisplayPath_getModelRef(const HitPath* path) {
    return path ? path->model : nullptr;
}

}  // extern "C"
