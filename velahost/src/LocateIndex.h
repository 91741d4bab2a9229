// Spatial index over a model's elements for locate: an axis-aligned bounding volume hierarchy of
// triangles (meshes, filled shapes) and segments (curves, outlines). Immutable after construction;
// concurrent const queries are safe.
#pragma once

#include <vector>

#include "velahost/XenTypes.h"

namespace velahost {

class Model;

struct RayHit {
    double t = 0;  // distance along the (unit) ray
    DPoint3d point{};
    ElementId element = 0;
};

class LocateIndex {
  public:
    // Indexes elements first .. last - 1 (0-based) of model.
    LocateIndex(const Model& model, size_t first, size_t last);
    // Nearest hit of the ray origin + t * dir (dir unit) with tMin <= t <= tMax. Segments count as
    // hit when the ray passes within radius0 + radiusPerT * t of them. False when nothing is hit.
    bool Cast(const DPoint3d& origin, const DVec3d& dir, double tMin, double tMax, double radius0,
              double radiusPerT, RayHit* hit) const;
    size_t PrimitiveCount() const { return prims_.size(); }
    // Number of indexes built in this process (for tests: when the host builds them).
    static int BuildCount();

  private:
    struct Prim {
        DPoint3d a, b, c;  // triangle, or segment a..b when isSegment
        bool isSegment;
        ElementId element;
    };
    struct Node {
        double lo[3], hi[3];
        int left = -1, right = -1;  // children, or -1 for a leaf
        int first = 0, count = 0;   // leaf primitives
    };
    int Build(int first, int count, int depth);
    std::vector<Prim> prims_;
    std::vector<Node> nodes_;
};

}  // namespace velahost
