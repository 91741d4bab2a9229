/*
 * Converts points between design space, the normalised view box, view pixels and screen pixels,
 * and edits the camera that defines the mapping. Design conversions rebuild the rotation from eye,
 * target and up on each call, so a camera change takes effect at once with nothing to invalidate.
 * Depth is measured from the eye against the view z axis, which is why it appears negated around
 * each rotation. The perspective and parallel cases share window and clip distances and differ in
 * one scale factor.
 */
#include "ViewModel.h"

#include <algorithm>
#include <cmath>

#include "velahost/XenGeometry.h"

namespace velahost {

namespace {
DVec3d Diff(const DPoint3d& a, const DPoint3d& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
DPoint3d Add(const DPoint3d& p, const DVec3d& v, double s) {
    return {p.x + v.x * s, p.y + v.y * s, p.z + v.z * s};
}
}  // namespace

// Up need not be unit or perpendicular: x comes from up cross z, and y is then rebuilt from z and
// x. Eye (0,0,10), target at the origin and up (0,1,0) give the identity.
rotMatrix ViewModel::Rotation() const {
    DVec3d z = Diff(camera.eye, camera.target), x, y;
    xenVec_normalize(&z, &z);
    xenVec_crossProduct(&x, &camera.up, &z);
    if (xenVec_normalize(&x, &x) == 0.0) {
        // Up gave no x axis, so a world axis stands in. Z serves unless the view direction is
        // close to Z itself, where Y keeps the cross product well away from zero.
        DVec3d alt = std::fabs(z.z) < 0.9 ? DVec3d{0, 0, 1} : DVec3d{0, 1, 0};
        xenVec_crossProduct(&x, &alt, &z);
        xenVec_normalize(&x, &x);
    }
    xenVec_crossProduct(&y, &z, &x);
    rotMatrix r;
    xenRMatrix_fromRows(&r, &x, &y, &z);
    return r;
}

double ViewModel::TargetDistance() const {
    return xenVec_distance(&camera.eye, &camera.target);
}

void ViewModel::Box(DPoint3d* origin, DVec3d* delta, double* activeDepth) const {
    rotMatrix r = Rotation();
    // The back face lies at -back on the z axis. The default camera gives origin (-1,-1,-10),
    // delta (2,2,20) and active depth 10.
    DPoint3d local{camera.window.low.x, camera.window.low.y, -camera.back}, world;
    xenRMatrix_multiplyTransposePoint(&world, &r, &local);
    if (origin) *origin = {camera.eye.x + world.x, camera.eye.y + world.y, camera.eye.z + world.z};
    if (delta)
        *delta = {camera.window.high.x - camera.window.low.x, camera.window.high.y - camera.window.low.y,
                  camera.back - camera.front};
    if (activeDepth) *activeDepth = camera.back - activeDistance;
}

bool ViewModel::DesignToNpc(DPoint3d* npc, const DPoint3d& design) const {
    rotMatrix r = Rotation();
    DPoint3d d{design.x - camera.eye.x, design.y - camera.eye.y, design.z - camera.eye.z}, q;
    xenRMatrix_multiplyPoint(&q, &r, &d);
    double depth = -q.z;
    double sx = q.x, sy = q.y;
    if (cameraOn) {
        // Rejected before the division below; npc is then left unwritten. The limit scales with
        // the target distance.
        if (depth <= 1e-12 * std::max(1.0, TargetDistance())) return false;
        // Projects onto the target plane, where the window is measured. With the target at 10, a
        // point at depth 20 and x = 2 lands at x = 1.
        double f = TargetDistance() / depth;
        sx *= f;
        sy *= f;
    }
    double w = camera.window.high.x - camera.window.low.x;
    double h = camera.window.high.y - camera.window.low.y;
    double range = camera.back - camera.front;
    npc->x = w != 0 ? (sx - camera.window.low.x) / w : 0.0;
    npc->y = h != 0 ? (sy - camera.window.low.y) / h : 0.0;
    npc->z = range != 0 ? (camera.back - depth) / range : 0.0;
    return true;
}

void ViewModel::NpcToDesign(DPoint3d* design, const DPoint3d& npc) const {
    double w = camera.window.high.x - camera.window.low.x;
    double h = camera.window.high.y - camera.window.low.y;
    // Depth comes first because the perspective scale of x and y depends on it.
    double depth = camera.back - npc.z * (camera.back - camera.front);
    double sx = camera.window.low.x + npc.x * w;
    double sy = camera.window.low.y + npc.y * h;
    if (cameraOn) {
        double dT = TargetDistance();
        double f = dT > 0 ? depth / dT : 0.0;
        sx *= f;
        sy *= f;
    }
    rotMatrix r = Rotation();
    DPoint3d q{sx, sy, -depth}, world;
    xenRMatrix_multiplyTransposePoint(&world, &r, &q);
    *design = {camera.eye.x + world.x, camera.eye.y + world.y, camera.eye.z + world.z};
}

void ViewModel::NpcToView(DPoint3d* view, const DPoint3d& npc) const {
    double W = rect.right - rect.left, H = rect.bottom - rect.top;
    *view = {npc.x * W, (1.0 - npc.y) * H, npc.z};
}

void ViewModel::ViewToNpc(DPoint3d* npc, const DPoint3d& view) const {
    double W = rect.right - rect.left, H = rect.bottom - rect.top;
    *npc = {W != 0 ? view.x / W : 0.0, H != 0 ? 1.0 - view.y / H : 0.0, view.z};
}

void ViewModel::ViewToScreen(DPoint3d* screen, const DPoint3d& view) const {
    *screen = {view.x + rect.left, view.y + rect.top, view.z};
}

void ViewModel::ScreenToView(DPoint3d* view, const DPoint3d& screen) const {
    *view = {screen.x - rect.left, screen.y - rect.top, screen.z};
}

double ViewModel::ActiveNpcZ() const {
    double range = camera.back - camera.front;
    // Default distances give (20 - 10) / 20 = 0.5.
    return range != 0 ? (camera.back - activeDistance) / range : 0.0;
}

void ViewModel::LineOfSight(DPoint3d* origin, DVec3d* direction, const DPoint3d& design) const {
    rotMatrix r = Rotation();
    DVec3d z;
    xenRMatrix_getRow(&z, &r, 2);
    if (cameraOn) {
        *origin = camera.eye;
        *direction = Diff(design, camera.eye);
        // A design point on the eye gives no direction, so the view axis is used.
        if (xenVec_normalize(direction, direction) == 0.0) *direction = {-z.x, -z.y, -z.z};
        return;
    }
    *direction = {-z.x, -z.y, -z.z};
    // The point on the eye plane that the line of sight through `design` passes.
    DVec3d d = Diff(design, camera.eye);
    // For the default camera, design (3,4,0) gives along = 10 and origin (3,4,10).
    double along = xenVec_dotProduct(&d, direction);
    *origin = Add(design, *direction, -along);
}

bool ViewModel::Aim(const DPoint3d& eye, const DPoint3d& target, const DVec3d& up) {
    DVec3d dir = Diff(target, eye), side;
    if (xenVec_normalize(&dir, &dir) == 0.0) return false;
    xenVec_crossProduct(&side, &dir, &up);
    if (xenVec_magnitude(&side) <= 1e-12 * std::max(1.0, xenVec_magnitude(&up))) return false;
    // Both are read before the camera changes, since the rescaling below needs the old ratio.
    double oldActive = activeDistance, oldDist = TargetDistance();
    camera.eye = eye;
    camera.target = target;
    DVec3d u;
    xenVec_crossProduct(&u, &side, &dir);
    xenVec_normalize(&camera.up, &u);
    // Keep the active plane at the same relative depth.
    double newDist = TargetDistance();
    // Active distance 10 with the target moving from 10 to 20 becomes 20. Without an old distance
    // the plane goes through the target.
    activeDistance = oldDist > 0 ? oldActive * newDist / oldDist : newDist;
    return true;
}

void ViewModel::Normalize() {
    DVec3d dir = Diff(camera.target, camera.eye), side, u;
    xenVec_normalize(&dir, &dir);
    xenVec_crossProduct(&side, &dir, &camera.up);
    if (xenVec_normalize(&side, &side) != 0.0) {
        xenVec_crossProduct(&u, &side, &dir);
        xenVec_normalize(&camera.up, &u);
    }
    // Front is clamped first so that back is tested against the corrected value: front -5, back -2
    // and target distance 10 end as 0 and 10.
    if (camera.front < 0) camera.front = 0;
    if (camera.back <= camera.front) camera.back = camera.front + std::max(1.0, TargetDistance());
}

}  // namespace velahost
