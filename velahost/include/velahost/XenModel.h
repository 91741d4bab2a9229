// Models, units, elements, B-spline curves and graphics point arrays of the host.
// All calls run on the host's user-interface thread only (the host is single-threaded).
#pragma once

#include "velahost/XenTypes.h"

// ---- units ----
// A unit definition. `system` (the first byte): bits 3..5 give the unit system:
// 0x08 English (imperial), 0x10 metric, 0x00 unitless. A unit is `numerator / denominator` metres.
struct UnitDefinition {
    uint8_t system;
    uint8_t reserved[7];
    double numerator;  // metres per unit = numerator / denominator
    double denominator;
    char label[16];
};
constexpr uint8_t XEN_UNITSYSTEM_MASK = 0x38;
constexpr uint8_t XEN_UNITSYSTEM_ENGLISH = 0x08;
constexpr uint8_t XEN_UNITSYSTEM_METRIC = 0x10;

// Standard unit numbers known to xenUnit_getStandard.
constexpr int XEN_STDUNIT_MILE = 1050;
constexpr int XEN_STDUNIT_YARD = 1060;
constexpr int XEN_STDUNIT_FOOT = 1070;
constexpr int XEN_STDUNIT_INCH = 1080;
constexpr int XEN_STDUNIT_KILOMETRE = 2050;
constexpr int XEN_STDUNIT_METRE = 2075;
constexpr int XEN_STDUNIT_CENTIMETRE = 2085;
constexpr int XEN_STDUNIT_MILLIMETRE = 2090;

// ---- B-spline curve record ----
// A non-uniform rational B-spline curve. Poles, knots and weights are owned by the record and
// released by xenBspline_freeCurve. All zero means "no curve".
struct xnbspline {
    int order;     // degree + 1
    int closed;    // 1 when periodic/closed
    int rational;  // 1 when weights are used
    int numPoles;
    int numKnots;  // numPoles + order (full knot vector)
    DPoint3d* poles;
    double* knots;
    double* weights;  // null unless rational
};

// Graphics point array: an ordered list of primitives (line segments, B-spline curves) and of
// sampled points, each sample remembering the primitive index and the fraction along it.
struct XenGraphicsPointArray;
using GPArrayP = XenGraphicsPointArray*;

// A handle on one element of a model: model and element id.
struct ElemHandle {
    ModelRefP modelRef = nullptr;
    ElementId elementId = 0;
    ElemHandle() = default;
    ElemHandle(ElementId id, ModelRefP model) : modelRef(model), elementId(id) {}
    bool IsValid() const { return modelRef != nullptr && elementId != 0; }
};

// Element types of the host's model.
enum XenElementType : int {
    XEN_ELEM_LINESTRING = 4,  // open polyline (a line is a two-point line string)
    XEN_ELEM_SHAPE = 6,       // closed planar polygon
    XEN_ELEM_ARC = 16,        // elliptic arc, closed when its sweep is a full turn
    XEN_ELEM_BSPLINE = 27,    // B-spline curve (open or closed)
    XEN_ELEM_MESH = 105,      // triangle mesh (closed: a solid surface)
};

extern "C" {

// ---- models ----
// The active model; null when none is open.
ModelRefP xenModelRef_getActive();
// Design units per metre of the model; 0 for a null model.
double xenModelRef_getUorPerMeter(ModelRefP model);
// Whether the model is treated as 3-D; false for a null model.
bool xenModelRef_treatAs3D(ModelRefP model);
// The model's master / sub unit; XEN_ERROR for a null model.
StatusInt xenModelRef_getMasterUnit(ModelRefP model, UnitDefinition* unit);
StatusInt xenModelRef_getSubUnit(ModelRefP model, UnitDefinition* unit);
// Number of elements in the model (ids are 1..count).
int xenModelRef_getElementCount(ModelRefP model);

// ---- unit conversions ----
// The definition of standard unit `number` (XEN_STDUNIT_*); XEN_ERROR for an unknown number.
StatusInt xenUnit_getStandard(UnitDefinition* unit, int number);
// out := value in `from` expressed in `to`. XEN_ERROR (out unchanged) for a zero-sized unit.
StatusInt xenUnit_convert(double* out, double value, const UnitDefinition* from, const UnitDefinition* to);
// Master units <-> design units of the model (the active model when null).
StatusInt xenCnv_masterToUOR(double* uors, double master, ModelRefP model);
StatusInt xenCnv_uorToMaster(double* master, double uors, ModelRefP model);
// Sub units of the active model -> design units.
double xenCnv_subUnitsToUors(double subUnits);

// ---- element descriptors ----
// Reads a copy of element `id` of `model` into *out (the caller frees it with
// xenElmdscr_freeAll). XEN_ERROR when there is no such element.
StatusInt xenElmdscr_read(ElmDscrP* out, ElementId id, ModelRefP model);
void xenElmdscr_freeAll(ElmDscrP* descr);  // frees and sets *descr to null; null is allowed
// Whether the element is open (line strings, arcs that are not full, open B-splines): true;
// closed shapes, full ellipses, closed B-splines and meshes: false.
bool xenElmdscr_isOpen(ElmDscrP descr);
int xenElmdscr_getType(ElmDscrP descr);  // XenElementType; 0 for null

// ---- B-spline curves ----
// Converts an element (line string, shape, arc or B-spline) into one B-spline curve; the record
// is overwritten (the caller frees it). XEN_ERROR for a mesh or a null descriptor.
StatusInt xenBspline_convertToCurve(xnbspline* curve, ElmDscrP descr);
void xenBspline_freeCurve(xnbspline* curve);  // releases the arrays and zeroes the record
StatusInt xenBspline_getParameterRange(double* start, double* end, const xnbspline* curve);
// Point (and, when tangent is not null, the first derivative) at parameter u.
StatusInt xenBspline_evaluateCurvePoint(DPoint3d* point, DVec3d* tangent, const xnbspline* curve, double u);
// The curve point nearest to testPoint: distance, point and parameter (any output may be null).
StatusInt xenBspline_minimumDistanceToCurve(double* distance, DPoint3d* closest, double* param,
                                            const DPoint3d* testPoint, const xnbspline* curve);
// out := curve with reversed direction (parameter range kept). In place allowed; otherwise out is
// overwritten without being freed.
StatusInt xenBspline_reverseCurve(xnbspline* out, const xnbspline* curve);

// ---- graphics point arrays ----
GPArrayP jxenGraphicsPointArray_grab();            // a new empty array; release with drop
void jxenGraphicsPointArray_drop(GPArrayP array);  // null is allowed
// Appends the curve as one primitive (sampled finely for lengths and spacing).
StatusInt xenGPA_addBsplineCurve(GPArrayP array, const xnbspline* curve);
int jxenGraphicsPointArray_getCount(GPArrayP array);  // number of points (samples)
// Length along all primitives (and, when centroid is not null, the centroid of the path).
StatusInt jxenGraphicsPointArray_getPathCentroidExt(GPArrayP array, DPoint3d* centroid, double* length);
// Places count points on the path of `source` into `dest`: point i lies spacings[0] + ... +
// spacings[i] along the path, measured from startOffset; points beyond the end are not placed.
// endOffset and flags are reserved (pass 0). Returns XEN_ERROR for an empty source.
StatusInt jxenGraphicsPointArray_addSpacedPoints(GPArrayP dest, GPArrayP source, const double* spacings,
                                                 int count, double startOffset, double endOffset, int flags);
// Point `index` with the primitive it was placed on and the fraction along that primitive.
StatusInt jxenGraphicsPointArray_getComplete(GPArrayP array, int index, DPoint3d* point, int* primitiveIndex,
                                             double* fraction);
// Curve parameter of (primitive, fraction) of an array built with xenGPA_addBsplineCurve.
StatusInt jxenGraphicsPointArray_primitiveFractionToApplicationParameter(GPArrayP array, double* param,
                                                                         int primitiveIndex, double fraction);

}  // extern "C"
