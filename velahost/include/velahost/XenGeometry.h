// Geometry calls of the host library: vectors (xenVec_*), rotations (xenRMatrix_*) and transforms
// (xenTMatrix_*). Pure functions on caller-owned values; safe from any thread. Output and input
// pointers may name the same object unless a call says otherwise. Null pointers are not allowed.
#pragma once

#include "velahost/XenTypes.h"

extern "C" {

// ---- vectors and points ----
void xenVec_add(DVec3d* out, const DVec3d* a, const DVec3d* b);                      // a + b
void xenVec_subtract(DVec3d* out, const DVec3d* a, const DVec3d* b);                 // a - b
void xenVec_subtractPoint(DVec3d* out, const DPoint3d* a, const DPoint3d* b);        // a - b as a vector
void xenVec_addPoint(DPoint3d* out, const DPoint3d* p, const DVec3d* v);             // p + v
void xenVec_addScaled(DPoint3d* out, const DPoint3d* p, const DVec3d* v, double s);  // p + v * s
void xenVec_scale(DVec3d* out, const DVec3d* v, double s);                           // v * s
void xenVec_negate(DVec3d* out, const DVec3d* v);                                    // -v
double xenVec_dotProduct(const DVec3d* a, const DVec3d* b);
void xenVec_crossProduct(DVec3d* out, const DVec3d* a, const DVec3d* b);  // a x b
double xenVec_magnitude(const DVec3d* v);
// out := v / |v|; returns |v|. A zero vector gives a zero result and returns 0.
double xenVec_normalize(DVec3d* out, const DVec3d* v);
double xenVec_distance(const DPoint3d* a, const DPoint3d* b);
// True when the two are equal within tolerance (absolute, design units; 0 means exact).
bool xenVec_pointEqual(const DPoint3d* a, const DPoint3d* b, double tolerance);
// Unsigned angle between two vectors, radians in [0, pi]; 0 when either is zero.
double xenVec_angleBetweenVectors(const DVec3d* a, const DVec3d* b);
// Signed planar angle: the angle from `from` to `to`, both projected into the plane perpendicular
// to `normal`, positive counter-clockwise seen from the tip of `normal`; radians in (-pi, pi].
// 0 when a projection or the normal is zero.
double xenVec_signedAngleBetweenVectors(const DVec3d* from, const DVec3d* to, const DVec3d* normal);
// Intersection of the line (linePoint, lineDirection) with the plane (planePoint, planeNormal).
// Returns XEN_SUCCESS, or XEN_ERROR when the line is parallel to the plane (or a direction is
// zero); then out is left unchanged, unless projectWhenParallel is nonzero, in which case out
// becomes linePoint projected perpendicularly onto the plane and the call succeeds.
StatusInt xenVec_linePlaneIntersect(DPoint3d* out, const DPoint3d* linePoint, const DVec3d* lineDirection,
                                    const DPoint3d* planePoint, const DVec3d* planeNormal,
                                    int projectWhenParallel);
// Foot of the perpendicular from point onto the line start..end and its parameter (0 at start,
// 1 at end, unbounded). foot or param may be null. XEN_ERROR (nothing written) when start == end.
StatusInt xenVec_projectPointToLine(DPoint3d* foot, double* param, const DPoint3d* point,
                                    const DPoint3d* start, const DPoint3d* end);
// Projects point onto the plane along view `view`'s line of sight through it (from the camera
// position with the camera on, along the view's z axis with it off). Declared in XenView.h.

// ---- rotation matrices ----
void xenRMatrix_identity(rotMatrix* out);
void xenRMatrix_fromRows(rotMatrix* out, const DVec3d* row0, const DVec3d* row1, const DVec3d* row2);
void xenRMatrix_fromColumns(rotMatrix* out, const DVec3d* col0, const DVec3d* col1, const DVec3d* col2);
void xenRMatrix_getRow(DVec3d* out, const rotMatrix* m, int row);
void xenRMatrix_getColumn(DVec3d* out, const rotMatrix* m, int column);
// Orthonormal frame from three points: column 0 = unit(xPoint - origin), column 1 = the part of
// (yPoint - origin) perpendicular to it, made unit, column 2 = column 0 x column 1. Returns
// XEN_ERROR (out = identity) when the points are collinear or coincide.
StatusInt xenRMatrix_from3Points(rotMatrix* out, const DPoint3d* origin, const DPoint3d* xPoint,
                                 const DPoint3d* yPoint);
// Rotation by angle (radians, right-handed) about axis; XEN_ERROR (identity) for a zero axis.
StatusInt xenRMatrix_fromVectorAngle(rotMatrix* out, const DVec3d* axis, double angle);
// out := inverse of in (in place allowed). XEN_ERROR (out unchanged) when in is singular.
StatusInt xenRMatrix_invert(rotMatrix* out, const rotMatrix* in);
void xenRMatrix_transpose(rotMatrix* out, const rotMatrix* in);
void xenRMatrix_multiply(rotMatrix* out, const rotMatrix* a, const rotMatrix* b);              // a * b
void xenRMatrix_multiplyPoint(DPoint3d* out, const rotMatrix* m, const DPoint3d* p);           // m * p
void xenRMatrix_multiplyTransposePoint(DPoint3d* out, const rotMatrix* m, const DPoint3d* p);  // m^T * p
void xenRMatrix_multiplyVector(DVec3d* out, const rotMatrix* m, const DVec3d* v);
void xenRMatrix_multiplyTransposeVector(DVec3d* out, const rotMatrix* m, const DVec3d* v);
double xenRMatrix_determinant(const rotMatrix* m);

// ---- transforms ----
void xenTMatrix_identity(transform* out);
// out := rotation m with translation t (t may be null for none).
void xenTMatrix_fromRMatrixAndTranslation(transform* out, const rotMatrix* m, const DPoint3d* t);
void xenTMatrix_getRMatrix(rotMatrix* out, const transform* t);
void xenTMatrix_getTranslation(DPoint3d* out, const transform* t);
void xenTMatrix_setTranslation(transform* t, const DPoint3d* translation);
void xenTMatrix_multiplyPoint(DPoint3d* out, const transform* t, const DPoint3d* p);  // R p + T
void xenTMatrix_multiply(transform* out, const transform* a, const transform* b);     // a * b
// out := inverse of in; XEN_ERROR (out unchanged) when its rotation part is singular.
StatusInt xenTMatrix_invert(transform* out, const transform* in);

}  // extern "C"
