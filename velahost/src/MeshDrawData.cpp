#include "MeshDrawData.h"

#include <algorithm>
#include <cmath>

#include "Model.h"
#include "velahost/XenGeometry.h"

namespace velahost {

namespace {

// The unit normal of a face (zero for a degenerate one), computed as xenVec_crossProduct and
// xenVec_normalize do, inline: a mesh has a million of them.
DVec3d FaceNormal(const DPoint3d& a, const DPoint3d& b, const DPoint3d& c) {
    DVec3d u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
    DVec3d n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    double m = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (m <= 1e-300) return {0, 0, 0};
    double s = 1.0 / m;
    return {n.x * s, n.y * s, n.z * s};
}

double Dot(const DVec3d& a, const DVec3d& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

TrgbColor Shade(TrgbColor c, double f) {
    uint32_t out = c & 0xFF000000u;
    for (int s = 0; s < 24; s += 8) out |= uint32_t(std::clamp(((c >> s) & 0xFF) * f, 0.0, 255.0)) << s;
    return out;
}

std::shared_ptr<const MeshDrawData> BuildMeshDrawData(const Element& e) {
    auto data = std::make_shared<MeshDrawData>();
    const size_t vertices = e.points.size(), triangles = e.triangles.size();
    if (vertices) {
        data->low = data->high = e.points[0];
        for (const DPoint3d& p : e.points) {
            data->low = {std::min(data->low.x, p.x), std::min(data->low.y, p.y), std::min(data->low.z, p.z)};
            data->high = {std::max(data->high.x, p.x), std::max(data->high.y, p.y),
                          std::max(data->high.z, p.z)};
        }
    }
    DVec3d light{0.55, 0.25, 0.8};
    xenVec_normalize(&light, &light);
    std::vector<DVec3d> normals(triangles);
    data->shades.resize(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        const Triangle& tri = e.triangles[t];
        normals[t] = FaceNormal(e.points[tri.a], e.points[tri.b], e.points[tri.c]);
        data->shades[t] = Shade(e.color, 0.4 + 0.6 * std::fabs(Dot(normals[t], light)));
    }

    // The edges grouped by their lower vertex (counting, then filling: no per-edge allocation);
    // each group lists the upper vertex and the face of every edge in face order.
    struct HalfEdge {
        uint32_t upper, face;
    };
    std::vector<uint32_t> start(vertices + 1, 0);
    for (const Triangle& t : e.triangles)
        for (auto [i, j] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}})
            ++start[std::min(i, j) + 1];
    for (size_t v = 0; v < vertices; ++v) start[v + 1] += start[v];
    std::vector<HalfEdge> edges(start[vertices]);
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (size_t f = 0; f < triangles; ++f) {
        const Triangle& t = e.triangles[f];
        for (auto [i, j] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}})
            edges[fill[std::min(i, j)]++] = {std::max(i, j), uint32_t(f)};
    }
    const double crease = std::cos(20.0 * M_PI / 180.0);
    for (size_t v = 0; v < vertices; ++v) {
        HalfEdge* first = edges.data() + start[v];
        HalfEdge* last = edges.data() + start[v + 1];
        // Sorted by upper vertex, faces in order within one edge (an insertion sort: the groups
        // hold a handful of edges, and it keeps equal ones in order without a buffer).
        for (HalfEdge* i = first + 1; i < last; ++i)
            for (HalfEdge* j = i; j > first && (j - 1)->upper > j->upper; --j) std::swap(*j, *(j - 1));
        for (HalfEdge* run = first; run != last;) {
            HalfEdge* end = run + 1;
            while (end != last && end->upper == run->upper) ++end;
            // An open border, or a face meeting the edge's first face at a crease.
            bool outline = end - run == 1;
            for (HalfEdge* k = run + 1; k != end && !outline; ++k)
                outline = std::fabs(Dot(normals[run->face], normals[k->face])) < crease;
            if (outline) data->outline.push_back({uint32_t(v), run->upper});
            run = end;
        }
    }
    return data;
}

}  // namespace velahost
