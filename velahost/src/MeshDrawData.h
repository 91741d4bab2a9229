// What the renderer keeps of a triangle mesh, made once when the mesh is added to the model: the
// shaded colour of each triangle, the edges drawn as outlines and the bounding box. Immutable once
// built; may be shared between copies of the element.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "velahost/XenTypes.h"

namespace velahost {

struct Element;

struct MeshDrawData {
    std::vector<TrgbColor> shades;                       // one per triangle
    std::vector<std::pair<uint32_t, uint32_t>> outline;  // vertex index pairs, lower index first
    DPoint3d low{0, 0, 0}, high{0, 0, 0};                // bounding box of the vertices
};

// A colour with each channel scaled by f (clamped to 0 .. 255); the transparency stays.
TrgbColor Shade(TrgbColor color, double f);

// The draw data of a mesh element. Each face is lit from one side and above, so that walls facing
// along x, along y and floors each get their own shade. Its outlines are the edges with one face
// (open borders) and those whose faces meet at more than about 20 degrees. Time and memory are
// linear in the number of triangles.
std::shared_ptr<const MeshDrawData> BuildMeshDrawData(const Element& mesh);

}  // namespace velahost
