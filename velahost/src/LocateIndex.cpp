/*
 * Finds the nearest element hit by a ray. The constructor copies a range of a model's elements
 * into triangles and segments, Build sorts these into a tree of bounding boxes, and Cast walks the
 * tree. Leaves refer to primitives by position, so their order must not change after building.
 * Since the geometry is copied, later edits to the model do not reach an existing index.
 */
#include "LocateIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Bspline.h"
#include "Model.h"

namespace velahost {

namespace {

constexpr int kLeafSize = 4;

double Coord(const DPoint3d& p, int axis) {
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// Solves for the hit as weights u and v on two edges plus the ray parameter t. Both faces count,
// and t may be negative; Cast applies the limits.
bool RayTriangle(const DPoint3d& o, const DVec3d& d, const DPoint3d& a, const DPoint3d& b, const DPoint3d& c,
                 double* t) {
    DVec3d e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
    DVec3d p{d.y * e2.z - d.z * e2.y, d.z * e2.x - d.x * e2.z, d.x * e2.y - d.y * e2.x};
    double det = e1.x * p.x + e1.y * p.y + e1.z * p.z;
    double scale = std::max({std::fabs(e1.x), std::fabs(e1.y), std::fabs(e1.z), std::fabs(e2.x),
                             std::fabs(e2.y), std::fabs(e2.z)});
    // The determinant grows with the square of the edge length, so the limit does too: edges of
    // 1000 give 1e-9. This rejects degenerate triangles and rays lying in the plane.
    if (std::fabs(det) <= 1e-15 * scale * scale) return false;
    double inv = 1.0 / det;
    DVec3d s{o.x - a.x, o.y - a.y, o.z - a.z};
    double u = (s.x * p.x + s.y * p.y + s.z * p.z) * inv;
    // The small slack keeps a ray through an edge shared by two triangles from missing both.
    if (u < -1e-12 || u > 1 + 1e-12) return false;
    DVec3d q{s.y * e1.z - s.z * e1.y, s.z * e1.x - s.x * e1.z, s.x * e1.y - s.y * e1.x};
    double v = (d.x * q.x + d.y * q.y + d.z * q.z) * inv;
    if (v < -1e-12 || u + v > 1 + 1e-12) return false;
    *t = (e2.x * q.x + e2.y * q.y + e2.z * q.z) * inv;
    return true;
}

// Closest approach of the ray to segment a..b: ray parameter t and distance.
void RaySegment(const DPoint3d& o, const DVec3d& d, const DPoint3d& a, const DPoint3d& b, double* t,
                double* dist) {
    DVec3d u{b.x - a.x, b.y - a.y, b.z - a.z}, w{o.x - a.x, o.y - a.y, o.z - a.z};
    double uu = u.x * u.x + u.y * u.y + u.z * u.z, ud = u.x * d.x + u.y * d.y + u.z * d.z;
    double uw = u.x * w.x + u.y * w.y + u.z * w.z, dw = d.x * w.x + d.y * w.y + d.z * w.z;
    double den = uu - ud * ud;  // d is unit
    // A segment parallel to the ray, or of zero length, has no single closest point, so its first
    // end is used.
    double s = den > 1e-18 * std::max(uu, 1.0) ? (uw - ud * dw) / den : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    // Computed after clamping, so t belongs to the point really used. From the origin along x, the
    // segment (5,-1,0) to (5,3,0) gives s = 0.25, t = 5 and distance 0.
    double tt = s * ud - dw;
    DPoint3d ps{a.x + u.x * s, a.y + u.y * s, a.z + u.z * s};
    DPoint3d pr{o.x + d.x * tt, o.y + d.y * tt, o.z + d.z * tt};
    *t = tt;
    *dist = std::sqrt((ps.x - pr.x) * (ps.x - pr.x) + (ps.y - pr.y) * (ps.y - pr.y) +
                      (ps.z - pr.z) * (ps.z - pr.z));
}

}  // namespace

namespace {
int g_builds = 0;
}  // namespace

int LocateIndex::BuildCount() {
    return g_builds;
}

// Covers positions first up to but not including last, cut off at the end of the model. Ids are
// position plus one, which leaves 0 free to mean no element.
LocateIndex::LocateIndex(const Model& model, size_t first, size_t last) {
    ++g_builds;
    for (size_t i = first; i < last && i < model.elements.size(); ++i) {
        const Element& e = model.elements[i];
        ElementId id = ElementId(i + 1);
        if (e.type == XEN_ELEM_MESH) {
            // Triangles that refer to points outside the list are left out.
            for (const Triangle& t : e.triangles)
                if (t.a < e.points.size() && t.b < e.points.size() && t.c < e.points.size())
                    prims_.push_back({e.points[t.a], e.points[t.b], e.points[t.c], false, id});
            continue;
        }
        // Fills the shape with a fan from point 0: five points give 0-1-2, 0-2-3 and 0-3-4. The
        // code then goes on to add the outline as segments, so edges can be hit within the line
        // radius.
        if (e.type == XEN_ELEM_SHAPE)
            for (size_t k = 1; k + 1 < e.points.size(); ++k)
                prims_.push_back({e.points[0], e.points[k], e.points[k + 1], false, id});
        std::vector<DPoint3d> pts = StrokeElement(e);
        for (size_t k = 0; k + 1 < pts.size(); ++k)
            prims_.push_back({pts[k], pts[k + 1], pts[k + 1], true, id});
    }
    if (!prims_.empty()) {
        nodes_.reserve(2 * prims_.size() / kLeafSize + 2);
        Build(0, int(prims_.size()), 0);
    }
}

// Claims its slot before building the children, which puts the root at 0, where Cast starts. The
// node is filled in a local and stored by index at the end, because the recursion can move the
// vector's contents.
int LocateIndex::Build(int first, int count, int depth) {
    int index = int(nodes_.size());
    nodes_.push_back(Node{});
    Node node;
    for (int k = 0; k < 3; ++k) {
        node.lo[k] = std::numeric_limits<double>::infinity();
        node.hi[k] = -std::numeric_limits<double>::infinity();
    }
    for (int i = first; i < first + count; ++i) {
        const Prim& p = prims_[i];
        for (int k = 0; k < 3; ++k) {
            node.lo[k] = std::min({node.lo[k], Coord(p.a, k), Coord(p.b, k), Coord(p.c, k)});
            node.hi[k] = std::max({node.hi[k], Coord(p.a, k), Coord(p.b, k), Coord(p.c, k)});
        }
    }
    // Halving the count keeps the tree shallow, about 18 levels for a million primitives; the
    // depth limit bounds it in any case.
    if (count <= kLeafSize || depth > 60) {
        node.first = first;
        node.count = count;
        nodes_[index] = node;
        return index;
    }
    int axis = 0;
    double extent = -1;
    for (int k = 0; k < 3; ++k)
        if (node.hi[k] - node.lo[k] > extent) {
            extent = node.hi[k] - node.lo[k];
            axis = k;
        }
    // The sum is not divided by three, since that would not change the order.
    auto centre = [axis](const Prim& p) { return Coord(p.a, axis) + Coord(p.b, axis) + Coord(p.c, axis); };
    // Ten primitives from position 0 split into 0-4 and 5-9. Only the partition around the middle
    // matters, so a full sort is not needed.
    int mid = first + count / 2;
    std::nth_element(prims_.begin() + first, prims_.begin() + mid, prims_.begin() + first + count,
                     [&](const Prim& x, const Prim& y) { return centre(x) < centre(y); });
    node.left = Build(first, mid - first, depth + 1);
    node.right = Build(mid, first + count - mid, depth + 1);
    nodes_[index] = node;
    return index;
}

// The direction must have unit length for the segment distances to hold. The hit is written only
// when something is found.
bool LocateIndex::Cast(const DPoint3d& o, const DVec3d& d, double tMin, double tMax, double radius0,
                       double radiusPerT, RayHit* hit) const {
    if (nodes_.empty()) return false;
    double best = tMax;
    bool found = false;
    int stack[128];
    int top = 0;
    stack[top++] = 0;
    const double od[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
    // Each step takes one node and adds at most two, so the stack grows by one entry per level and
    // the depth limit in Build keeps it within 128.
    while (top > 0) {
        const Node& n = nodes_[stack[--top]];
        // Slab test against the box grown by the largest segment radius up to the best hit.
        double grow = radius0 + radiusPerT * (std::isfinite(best) ? std::max(best, 0.0) : 0.0);
        if (!std::isfinite(best)) grow = radius0 + radiusPerT * 1e12;
        double t0 = tMin, t1 = best;
        bool miss = false;
        for (int k = 0; k < 3 && !miss; ++k) {
            double lo = n.lo[k] - grow, hi = n.hi[k] + grow;
            // A ray parallel to these two faces cannot be divided by its direction; it misses
            // unless it starts between them.
            if (std::fabs(dd[k]) < 1e-300) {
                if (od[k] < lo || od[k] > hi) miss = true;
                continue;
            }
            double a = (lo - od[k]) / dd[k], b = (hi - od[k]) / dd[k];
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            if (t0 > t1) miss = true;
        }
        if (miss) continue;
        // Build sets child indexes only on inner nodes, so a negative one marks a leaf.
        if (n.left < 0) {
            for (int i = n.first; i < n.first + n.count; ++i) {
                const Prim& p = prims_[i];
                double t, dist;
                if (p.isSegment) {
                    RaySegment(o, d, p.a, p.b, &t, &dist);
                    // The allowed distance is taken at the segment's own t, with points behind the
                    // origin treated as t = 0.
                    if (dist > radius0 + radiusPerT * std::max(t, 0.0)) continue;
                } else if (!RayTriangle(o, d, p.a, p.b, p.c, &t)) {
                    continue;
                }
                if (t < tMin || t > best) continue;
                // Lowering the limit lets later boxes and primitives beyond this hit be skipped.
                // At equal t the primitive tested later wins.
                best = t;
                found = true;
                hit->t = t;
                hit->point = {o.x + d.x * t, o.y + d.y * t, o.z + d.z * t};
                hit->element = p.element;
            }
            continue;
        }
        if (top + 2 <= 128) {
            stack[top++] = n.left;
            stack[top++] = n.right;
        }
    }
    return found;
}

}  // namespace velahost
