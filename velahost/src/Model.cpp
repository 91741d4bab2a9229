/*
 * Stores a model's elements and finds the nearest one a ray hits. Add appends an element and
 * returns its position plus one as the id, and Cast asks a series of locate indexes, which
 * IndexNewElements extends by one consecutive run of elements at a time. Ids and runs both rest on
 * positions, so elements must keep their places once added.
 */
#include "Model.h"

#include <cstring>

#include "LocateIndex.h"
#include "velahost/XenSettings.h"

namespace velahost {

namespace {
UnitDefinition Unit(uint8_t system, double num, double den, const char* label) {
    UnitDefinition u{};
    u.system = system;
    u.numerator = num;
    u.denominator = den;
    std::strncpy(u.label, label, sizeof(u.label) - 1);
    return u;
}
}  // namespace

Model::Model(double uorPerMeterIn, bool metric, bool is3dIn) : uorPerMeter(uorPerMeterIn), is3d(is3dIn) {
    if (metric) {
        master = Unit(XEN_UNITSYSTEM_METRIC, 1.0, 1.0, "m");
        sub = Unit(XEN_UNITSYSTEM_METRIC, 1.0, 1000.0, "mm");
    } else {
        master = Unit(XEN_UNITSYSTEM_ENGLISH, 0.3048, 1.0, "'");
        sub = Unit(XEN_UNITSYSTEM_ENGLISH, 0.0254, 1.0, "\"");
    }
}

Model::~Model() = default;

ElementId Model::Add(Element element) {
    if (element.type == XEN_ELEM_MESH && !element.draw) element.draw = BuildMeshDrawData(element);
    elements.push_back(std::move(element));
    return ElementId(elements.size());
}

const Element* Model::Get(ElementId id) const {
    // Id 0 and ids past the end give null. The pointer holds only until the next Add, which may
    // move the vector's contents.
    return id >= 1 && id <= elements.size() ? &elements[id - 1] : nullptr;
}

void Model::IndexNewElements() const {
    if (indexed_ >= elements.size()) return;
    index_.push_back(std::make_unique<LocateIndex>(*this, indexed_, elements.size()));
    indexed_ = elements.size();
}

bool Model::Cast(const DPoint3d& origin, const DVec3d& dir, double tMin, double tMax, double radius0,
                 double radiusPerT, RayHit* hit) const {
    IndexNewElements();
    bool found = false;
    for (const std::unique_ptr<LocateIndex>& part : index_) {
        RayHit h;
        // After a first hit its t becomes the far limit, so later batches search only the stretch
        // in front of it; on equal t the earlier batch wins.
        if (!part->Cast(origin, dir, tMin, found ? hit->t : tMax, radius0, radiusPerT, &h)) continue;
        if (found && h.t >= hit->t) continue;
        *hit = h;
        found = true;
    }
    return found;
}

}  // namespace velahost
