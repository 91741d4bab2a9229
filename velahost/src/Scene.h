// Loading a scene file (JSON) and Wavefront OBJ meshes into a host model.
#pragma once

#include <memory>
#include <string>

#include "Model.h"

namespace velahost {

struct ViewSetup;

// Reads an OBJ file (v and f records; polygons are fanned) into a mesh element, each vertex
// scaled by scale and moved by offset. False with *error when the file cannot be read.
bool LoadObj(const std::string& path, double scale, const DPoint3d& offset, Element* mesh,
             std::string* error);

}  // namespace velahost
