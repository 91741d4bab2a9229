// Model, unit and element descriptor calls.
#include <cmath>
#include <cstdio>

#include "Bspline.h"
#include "Host.h"
#include "velahost/XenModel.h"

using velahost::FromRef;
using velahost::Host;

// Holds its own copy of the element, so it stays valid when the model's element vector grows or
// the model goes. xenElmdscr_freeAll deletes it.
struct XenElmDscr {
    velahost::Element element;
};

namespace {
// Length of one unit in metres: 1/1000 gives 0.001 for the metric sub-unit. A zero denominator
// yields 0, which the conversions that divide by a unit test for and reject.
double Metres(const UnitDefinition& u) {
    return u.denominator != 0 ? u.numerator / u.denominator : 0.0;
}
// A null reference stands for the host's active model. The result is still null when the host has
// none, so callers must check it.
velahost::Model* ModelOrActive(ModelRefP m) {
    return m ? FromRef(m) : Host::Get().model.get();
}
}  // namespace

extern "C" {

ModelRefP xenModelRef_getActive() {
    return velahost::ToRef(Host::Get().model.get());
}
double xenModelRef_getUorPerMeter(ModelRefP model) {
    return model ? FromRef(model)->uorPerMeter : 0.0;
}
bool xenModelRef_treatAs3D(ModelRefP model) {
    return model && FromRef(model)->is3d;
}
StatusInt xenModelRef_getMasterUnit(ModelRefP model, UnitDefinition* unit) {
    if (!model || !unit) return XEN_ERROR;
    *unit = FromRef(model)->master;
    return XEN_SUCCESS;
}
StatusInt xenModelRef_getSubUnit(ModelRefP model, UnitDefinition* unit) {
    if (!model || !unit) return XEN_ERROR;
    *unit = FromRef(model)->sub;
    return XEN_SUCCESS;
}
int xenModelRef_getElementCount(ModelRefP model) {
    return model ? int(FromRef(model)->elements.size()) : 0;
}

StatusInt xenUnit_getStandard(UnitDefinition* unit, int number) {
    if (!unit) return XEN_ERROR;
    struct Std {
        int number;
        uint8_t system;
        double metres;
        const char* label;
    };
    // The table gives metres per unit. They go into the numerator over a denominator of 1, which
    // is the form Metres expects.
    static const Std table[] = {{XEN_STDUNIT_MILE, XEN_UNITSYSTEM_ENGLISH, 1609.344, "mi"},
                                {XEN_STDUNIT_YARD, XEN_UNITSYSTEM_ENGLISH, 0.9144, "yd"},
                                {XEN_STDUNIT_FOOT, XEN_UNITSYSTEM_ENGLISH, 0.3048, "ft"},
                                {XEN_STDUNIT_INCH, XEN_UNITSYSTEM_ENGLISH, 0.0254, "in"},
                                {XEN_STDUNIT_KILOMETRE, XEN_UNITSYSTEM_METRIC, 1000.0, "km"},
                                {XEN_STDUNIT_METRE, XEN_UNITSYSTEM_METRIC, 1.0, "m"},
                                {XEN_STDUNIT_CENTIMETRE, XEN_UNITSYSTEM_METRIC, 0.01, "cm"},
                                {XEN_STDUNIT_MILLIMETRE, XEN_UNITSYSTEM_METRIC, 0.001, "mm"}};
    for (const Std& s : table) {
        if (s.number != number) continue;
        *unit = UnitDefinition{};
        unit->system = s.system;
        unit->numerator = s.metres;
        unit->denominator = 1.0;
        std::snprintf(unit->label, sizeof(unit->label), "%s", s.label);
        return XEN_SUCCESS;
    }
    return XEN_ERROR;
}

// Goes through metres: 2 ft to inches is 2 * 0.3048 / 0.0254 = 24. The unit systems aren't
// compared, so metric and English units mix freely.
StatusInt xenUnit_convert(double* out, double value, const UnitDefinition* from, const UnitDefinition* to) {
    if (!out || !from || !to) return XEN_ERROR;
    double a = Metres(*from), b = Metres(*to);
    if (a == 0 || b == 0) return XEN_ERROR;
    *out = value * a / b;
    return XEN_SUCCESS;
}

// With metres as master unit and 1000 UOR per metre, 2.5 becomes 2.5 * 1 * 1000 = 2500.
StatusInt xenCnv_masterToUOR(double* uors, double master, ModelRefP model) {
    velahost::Model* m = ModelOrActive(model);
    if (!m || !uors) return XEN_ERROR;
    *uors = master * Metres(m->master) * m->uorPerMeter;
    return XEN_SUCCESS;
}
StatusInt xenCnv_uorToMaster(double* master, double uors, ModelRefP model) {
    velahost::Model* m = ModelOrActive(model);
    // Both factors end up in the divisor, so a zero in either is refused before dividing.
    if (!m || !master || Metres(m->master) == 0 || m->uorPerMeter == 0) return XEN_ERROR;
    *master = uors / (Metres(m->master) * m->uorPerMeter);
    return XEN_SUCCESS;
}
// Works on the active model alone and has no status to return: 0 also means that there is no
// model.
double xenCnv_subUnitsToUors(double subUnits) {
    velahost::Model* m = Host::Get().model.get();
    return m ? subUnits * Metres(m->sub) * m->uorPerMeter : 0.0;
}

StatusInt xenElmdscr_read(ElmDscrP* out, ElementId id, ModelRefP model) {
    if (!out) return XEN_ERROR;
    *out = nullptr;
    // Unlike the unit conversions, a null model is an error here and doesn't fall back to the
    // active one.
    velahost::Model* m = model ? FromRef(model) : nullptr;
    const velahost::Element* e = m ? m->Get(id) : nullptr;
    if (!e) return XEN_ERROR;
    *out = new XenElmDscr{*e};
    return XEN_SUCCESS;
}
void xenElmdscr_freeAll(ElmDscrP* descr) {
    if (!descr) return;
    delete *descr;
    *descr = nullptr;
}
bool xenElmdscr_isOpen(ElmDscrP d) {
    if (!d) return false;
    const velahost::Element& e = d->element;
    switch (e.type) {
        case XEN_ELEM_LINESTRING:
            return true;
        case XEN_ELEM_ARC:
            // The sweep may run either way, so its size counts: both +2 pi and -2 pi are a full,
            // closed ellipse. The tolerance absorbs rounding in the stored angle.
            return std::fabs(std::fabs(e.arc.sweep) - 2 * M_PI) > 1e-9;
        case XEN_ELEM_BSPLINE:
            return !e.closed;
        // Shapes and meshes count as closed, and so does a type not listed above.
        default:
            return false;
    }
}
int xenElmdscr_getType(ElmDscrP d) {
    return d ? d->element.type : 0;
}

StatusInt xenBspline_convertToCurve(xnbspline* curve, ElmDscrP d) {
    if (!curve) return XEN_ERROR;
    // A missing descriptor also resets the curve, so the caller doesn't go on with the data of an
    // earlier conversion.
    if (!d) {
        *curve = xnbspline{};
        return XEN_ERROR;
    }
    return velahost::ElementToCurve(curve, d->element) ? XEN_SUCCESS : XEN_ERROR;
}

}  // extern "C"
