// The host's model: units, the 2-D/3-D flag, elements and application settings records.
// Not thread-safe; used on the host's UI thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MeshDrawData.h"
#include "velahost/XenModel.h"
#include "velahost/XenTypes.h"

namespace velahost {

class LocateIndex;
struct RayHit;
}  // namespace velahost
class ApplicationSettings;
namespace velahost {

struct Triangle {
    uint32_t a, b, c;
};

struct Element {
    int type = XEN_ELEM_LINESTRING;  // XenElementType
    std::string name;
    TrgbColor color = 0x00FFFFFF;
    std::vector<DPoint3d> points;     // line string, shape (closed implicitly), mesh vertices
    std::vector<Triangle> triangles;  // mesh
    DEllipse3d arc{};                 // arc
    int order = 0;                    // B-spline: order, poles in points, full knot vector
    std::vector<double> knots;
    bool closed = false;  // shape, full ellipse, closed B-spline, mesh
    // A mesh's shades, outlines and box for the renderer, made by Model::Add.
    std::shared_ptr<const MeshDrawData> draw;
};

class Model {
  public:
    Model(double uorPerMeter, bool metric, bool is3d);
    ~Model();

    double uorPerMeter;
    bool is3d;
    UnitDefinition master{};
    UnitDefinition sub{};
    std::vector<Element> elements;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> appSettings;
    std::unique_ptr<ApplicationSettings> settings;  // the settings service's object for this model

    // Adds an element and returns its id (1-based). It is found by locate once indexed.
    ElementId Add(Element element);
    const Element* Get(ElementId id) const;
    // Builds the locate index of the elements added since the last call: a loaded scene is indexed
    // as a whole, each element added later on its own, so that no locate waits for an index.
    void IndexNewElements() const;
    // Nearest hit of the ray over every element (see LocateIndex::Cast). Elements not indexed yet
    // are indexed first.
    bool Cast(const DPoint3d& origin, const DVec3d& dir, double tMin, double tMax, double radius0,
              double radiusPerT, RayHit* hit) const;

  private:
    mutable std::vector<std::unique_ptr<LocateIndex>> index_;  // one per batch of elements
    mutable size_t indexed_ = 0;                               // elements covered by index_
};

inline ModelRefP ToRef(Model* m) {
    return reinterpret_cast<ModelRefP>(m);
}
inline Model* FromRef(ModelRefP r) {
    return reinterpret_cast<Model*>(r);
}

}  // namespace velahost
