// Vector, rotation and transform calls of the host library.
#include <cmath>

#include "velahost/XenGeometry.h"

namespace {
// Implements vector, rotation matrix and 3 by 4 transform arithmetic behind a C interface. Local
// helpers return values, and the exported calls store their results through out pointers; an
// output may be the same object as an input, because results are complete before they are stored.
// Matrices are indexed row first and multiply column vectors, so in a product the right-hand
// factor acts first. Degenerate input is caught before a division and answered with an error
// status, a zero vector or a zero angle. Pointers must be valid except where a function tests them
// for null.
DVec3d Sub(const DVec3d& a, const DVec3d& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double Dot(const DVec3d& a, const DVec3d& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
DVec3d Cross(const DVec3d& a, const DVec3d& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
DVec3d Scale(const DVec3d& v, double s) {
    return {v.x * s, v.y * s, v.z * s};
}
double Len(const DVec3d& v) {
    return std::sqrt(Dot(v, v));
}
DVec3d AsVec(const DPoint3d& p) {
    return {p.x, p.y, p.z};
}
// Guards divisions against zero and nearly zero lengths; the reciprocal of anything larger is
// still a finite double.
constexpr double kTiny = 1e-300;
}  // namespace

extern "C" {

void xenVec_add(DVec3d* out, const DVec3d* a, const DVec3d* b) {
    *out = {a->x + b->x, a->y + b->y, a->z + b->z};
}
void xenVec_subtract(DVec3d* out, const DVec3d* a, const DVec3d* b) {
    *out = Sub(*a, *b);
}
void xenVec_subtractPoint(DVec3d* out, const DPoint3d* a, const DPoint3d* b) {
    *out = {a->x - b->x, a->y - b->y, a->z - b->z};
}
void xenVec_addPoint(DPoint3d* out, const DPoint3d* p, const DVec3d* v) {
    *out = {p->x + v->x, p->y + v->y, p->z + v->z};
}
// Moves p by s times v: (1, 2, 3) with v = (2, 0, 0) and s = 0.5 gives (2, 2, 3).
void xenVec_addScaled(DPoint3d* out, const DPoint3d* p, const DVec3d* v, double s) {
    *out = {p->x + v->x * s, p->y + v->y * s, p->z + v->z * s};
}
void xenVec_scale(DVec3d* out, const DVec3d* v, double s) {
    *out = Scale(*v, s);
}
void xenVec_negate(DVec3d* out, const DVec3d* v) {
    *out = {-v->x, -v->y, -v->z};
}
double xenVec_dotProduct(const DVec3d* a, const DVec3d* b) {
    return Dot(*a, *b);
}
void xenVec_crossProduct(DVec3d* out, const DVec3d* a, const DVec3d* b) {
    *out = Cross(*a, *b);
}
double xenVec_magnitude(const DVec3d* v) {
    return Len(*v);
}
// Returns the length before scaling, so a result of 0 tells the caller that there was no direction
// and out is the zero vector.
double xenVec_normalize(DVec3d* out, const DVec3d* v) {
    double m = Len(*v);
    if (m <= kTiny) {
        *out = {0, 0, 0};
        return 0.0;
    }
    *out = Scale(*v, 1.0 / m);
    return m;
}
double xenVec_distance(const DPoint3d* a, const DPoint3d* b) {
    return Len(Sub(AsVec(*a), AsVec(*b)));
}
// The tolerance applies per axis, not to the distance: points 0.9 apart on all three axes are
// equal at tolerance 1, though about 1.56 apart.
bool xenVec_pointEqual(const DPoint3d* a, const DPoint3d* b, double tolerance) {
    return std::fabs(a->x - b->x) <= tolerance && std::fabs(a->y - b->y) <= tolerance &&
           std::fabs(a->z - b->z) <= tolerance;
}
// Unsigned angle from 0 to pi, in radians. Cross length and dot product both carry the factor
// |a||b|, so atan2 needs no unit vectors, and it stays accurate near 0 and pi, where an arc cosine
// would not.
double xenVec_angleBetweenVectors(const DVec3d* a, const DVec3d* b) {
    double c = Len(Cross(*a, *b));
    double d = Dot(*a, *b);
    // Both are near zero when a vector has no length; the angle is then defined as 0.
    if (c <= kTiny && std::fabs(d) <= kTiny) return 0.0;
    return std::atan2(c, d);
}
// Angle seen along the normal, positive counterclockwise when the normal points at the viewer.
// From (1, 0, 5) to (0, 1, -2) about +Z is +pi/2; reversing the normal gives -pi/2.
double xenVec_signedAngleBetweenVectors(const DVec3d* from, const DVec3d* to, const DVec3d* normal) {
    double nl = Len(*normal);
    if (nl <= kTiny) return 0.0;
    DVec3d n = Scale(*normal, 1.0 / nl);
    // Removes the part along the normal, so just the directions within the plane count.
    DVec3d a = Sub(*from, Scale(n, Dot(*from, n)));
    DVec3d b = Sub(*to, Scale(n, Dot(*to, n)));
    // A vector parallel to the normal has no direction within the plane, so no angle can be
    // measured.
    if (Len(a) <= kTiny || Len(b) <= kTiny) return 0.0;
    double s = Dot(Cross(a, b), n);
    double c = Dot(a, b);
    double angle = std::atan2(s, c);
    // atan2 can return -pi for opposite vectors when s is negative zero; folding it keeps the
    // range above -pi and up to pi.
    return angle <= -M_PI ? M_PI : angle;
}
// The line is unbounded in both directions. With projectWhenParallel set, a parallel line or a
// zero direction gives the line point projected onto the plane instead of an error.
StatusInt xenVec_linePlaneIntersect(DPoint3d* out, const DPoint3d* linePoint, const DVec3d* lineDirection,
                                    const DPoint3d* planePoint, const DVec3d* planeNormal,
                                    int projectWhenParallel) {
    double nl = Len(*planeNormal);
    if (nl <= kTiny) return XEN_ERROR;
    // With a unit normal, the dot products below are distances along it.
    DVec3d n = Scale(*planeNormal, 1.0 / nl);
    DVec3d w = Sub(AsVec(*planePoint), AsVec(*linePoint));
    double dn = Dot(*lineDirection, n);
    double dl = Len(*lineDirection);
    // dn is the direction's length times the cosine to the normal, so scaling the limit by dl
    // makes the test depend on the angle and not on the length.
    if (dl <= kTiny || std::fabs(dn) <= 1e-14 * dl) {
        if (!projectWhenParallel) return XEN_ERROR;
        double h = Dot(w, n);
        *out = {linePoint->x + n.x * h, linePoint->y + n.y * h, linePoint->z + n.z * h};
        return XEN_SUCCESS;
    }
    // Line point (0, 0, 10), direction (0, 0, -2), plane z = 0: -10 / -2 = 5, which reaches (0, 0,
    // 0).
    double t = Dot(w, n) / dn;
    xenVec_addScaled(out, linePoint, lineDirection, t);
    return XEN_SUCCESS;
}
// The parameter is 0 at start and 1 at end and is not clamped. For the line (0, 0, 0) to (4, 0, 0)
// and point (6, 3, 0) it is 24 / 16 = 1.5 with foot (6, 0, 0). Either output may be null.
StatusInt xenVec_projectPointToLine(DPoint3d* foot, double* param, const DPoint3d* point,
                                    const DPoint3d* start, const DPoint3d* end) {
    DVec3d d = Sub(AsVec(*end), AsVec(*start));
    double dd = Dot(d, d);
    // Compares a squared length: coinciding ends fail here and leave both outputs untouched.
    if (dd <= kTiny) return XEN_ERROR;
    double t = Dot(Sub(AsVec(*point), AsVec(*start)), d) / dd;
    if (foot) xenVec_addScaled(foot, start, &d, t);
    if (param) *param = t;
    return XEN_SUCCESS;
}

void xenRMatrix_identity(rotMatrix* out) {
    *out = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}
void xenRMatrix_fromRows(rotMatrix* out, const DVec3d* r0, const DVec3d* r1, const DVec3d* r2) {
    *out = {{{r0->x, r0->y, r0->z}, {r1->x, r1->y, r1->z}, {r2->x, r2->y, r2->z}}};
}
// The columns are the images of the X, Y and Z axes under multiplyPoint.
void xenRMatrix_fromColumns(rotMatrix* out, const DVec3d* c0, const DVec3d* c1, const DVec3d* c2) {
    *out = {{{c0->x, c1->x, c2->x}, {c0->y, c1->y, c2->y}, {c0->z, c1->z, c2->z}}};
}
// The row is not range-checked; it must be 0, 1 or 2.
void xenRMatrix_getRow(DVec3d* out, const rotMatrix* m, int row) {
    *out = {m->form3d[row][0], m->form3d[row][1], m->form3d[row][2]};
}
void xenRMatrix_getColumn(DVec3d* out, const rotMatrix* m, int column) {
    *out = {m->form3d[0][column], m->form3d[1][column], m->form3d[2][column]};
}
// Builds a right-handed frame whose columns are its axes: multiplyPoint turns frame directions
// into world directions, multiplyTransposePoint does the reverse. Failure stores the identity as
// well as returning an error.
StatusInt xenRMatrix_from3Points(rotMatrix* out, const DPoint3d* origin, const DPoint3d* xPoint,
                                 const DPoint3d* yPoint) {
    DVec3d x = Sub(AsVec(*xPoint), AsVec(*origin));
    DVec3d y = Sub(AsVec(*yPoint), AsVec(*origin));
    double xl = Len(x);
    if (xl <= kTiny) {
        xenRMatrix_identity(out);
        return XEN_ERROR;
    }
    x = Scale(x, 1.0 / xl);
    // Drops the part of y along x: with x = (1, 0, 0), y = (1, 3, 0) becomes (0, 3, 0), so yPoint
    // need not be square to the x axis.
    y = Sub(y, Scale(x, Dot(y, x)));
    double yl = Len(y);
    // What remains is yPoint's distance from the x axis; measured against the x length, it detects
    // three points in a line at any drawing scale.
    if (yl <= 1e-12 * xl) {
        xenRMatrix_identity(out);
        return XEN_ERROR;
    }
    y = Scale(y, 1.0 / yl);
    DVec3d z = Cross(x, y);
    xenRMatrix_fromColumns(out, &x, &y, &z);
    return XEN_SUCCESS;
}
// Axis-angle rotation by Rodrigues' formula, in radians and right-handed: a quarter turn about +Z
// takes (1, 0, 0) to (0, 1, 0).
StatusInt xenRMatrix_fromVectorAngle(rotMatrix* out, const DVec3d* axis, double angle) {
    double l = Len(*axis);
    if (l <= kTiny) {
        xenRMatrix_identity(out);
        return XEN_ERROR;
    }
    DVec3d u = Scale(*axis, 1.0 / l);
    double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    *out = {{{t * u.x * u.x + c, t * u.x * u.y - s * u.z, t * u.x * u.z + s * u.y},
             {t * u.x * u.y + s * u.z, t * u.y * u.y + c, t * u.y * u.z - s * u.x},
             {t * u.x * u.z - s * u.y, t * u.y * u.z + s * u.x, t * u.z * u.z + c}}};
    return XEN_SUCCESS;
}
double xenRMatrix_determinant(const rotMatrix* m) {
    const auto& a = m->form3d;
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}
// Inverse by cofactors; on failure out keeps its old contents.
StatusInt xenRMatrix_invert(rotMatrix* out, const rotMatrix* in) {
    const auto& a = in->form3d;
    double det = xenRMatrix_determinant(in);
    double scale = 0;
    for (const auto& row : a)
        for (double v : row) scale = std::fmax(scale, std::fabs(v));
    // A determinant grows with the cube of the entries, so it is compared with the cube of the
    // largest. A uniform scale of 1e-6 has determinant 1e-18 and still passes.
    if (scale == 0 || std::fabs(det) <= 1e-14 * scale * scale * scale) return XEN_ERROR;
    rotMatrix r;
    r.form3d[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
    r.form3d[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
    r.form3d[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
    r.form3d[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
    r.form3d[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
    r.form3d[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
    r.form3d[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
    r.form3d[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
    r.form3d[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
    *out = r;
    return XEN_SUCCESS;
}
void xenRMatrix_transpose(rotMatrix* out, const rotMatrix* in) {
    rotMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.form3d[i][j] = in->form3d[j][i];
    *out = r;
}
// The product applies b first, then a.
void xenRMatrix_multiply(rotMatrix* out, const rotMatrix* a, const rotMatrix* b) {
    rotMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.form3d[i][j] = a->form3d[i][0] * b->form3d[0][j] + a->form3d[i][1] * b->form3d[1][j] +
                             a->form3d[i][2] * b->form3d[2][j];
    *out = r;
}
void xenRMatrix_multiplyPoint(DPoint3d* out, const rotMatrix* m, const DPoint3d* p) {
    const auto& a = m->form3d;
    DPoint3d q{p->x, p->y, p->z};
    *out = {a[0][0] * q.x + a[0][1] * q.y + a[0][2] * q.z, a[1][0] * q.x + a[1][1] * q.y + a[1][2] * q.z,
            a[2][0] * q.x + a[2][1] * q.y + a[2][2] * q.z};
}
// Multiplies by the transpose without forming it; for a pure rotation this undoes multiplyPoint.
void xenRMatrix_multiplyTransposePoint(DPoint3d* out, const rotMatrix* m, const DPoint3d* p) {
    const auto& a = m->form3d;
    DPoint3d q{p->x, p->y, p->z};
    *out = {a[0][0] * q.x + a[1][0] * q.y + a[2][0] * q.z, a[0][1] * q.x + a[1][1] * q.y + a[2][1] * q.z,
            a[0][2] * q.x + a[1][2] * q.y + a[2][2] * q.z};
}
void xenRMatrix_multiplyVector(DVec3d* out, const rotMatrix* m, const DVec3d* v) {
    DPoint3d p{v->x, v->y, v->z}, r;
    xenRMatrix_multiplyPoint(&r, m, &p);
    *out = {r.x, r.y, r.z};
}
void xenRMatrix_multiplyTransposeVector(DVec3d* out, const rotMatrix* m, const DVec3d* v) {
    DPoint3d p{v->x, v->y, v->z}, r;
    xenRMatrix_multiplyTransposePoint(&r, m, &p);
    *out = {r.x, r.y, r.z};
}

void xenTMatrix_identity(transform* out) {
    *out = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
}
// A null t means no translation.
void xenTMatrix_fromRMatrixAndTranslation(transform* out, const rotMatrix* m, const DPoint3d* t) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out->form3d[i][j] = m->form3d[i][j];
    out->form3d[0][3] = t ? t->x : 0.0;
    out->form3d[1][3] = t ? t->y : 0.0;
    out->form3d[2][3] = t ? t->z : 0.0;
}
void xenTMatrix_getRMatrix(rotMatrix* out, const transform* t) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out->form3d[i][j] = t->form3d[i][j];
}
void xenTMatrix_getTranslation(DPoint3d* out, const transform* t) {
    *out = {t->form3d[0][3], t->form3d[1][3], t->form3d[2][3]};
}
void xenTMatrix_setTranslation(transform* t, const DPoint3d* p) {
    t->form3d[0][3] = p->x;
    t->form3d[1][3] = p->y;
    t->form3d[2][3] = p->z;
}
void xenTMatrix_multiplyPoint(DPoint3d* out, const transform* t, const DPoint3d* p) {
    const auto& a = t->form3d;
    DPoint3d q = *p;
    *out = {a[0][0] * q.x + a[0][1] * q.y + a[0][2] * q.z + a[0][3],
            a[1][0] * q.x + a[1][1] * q.y + a[1][2] * q.z + a[1][3],
            a[2][0] * q.x + a[2][1] * q.y + a[2][2] * q.z + a[2][3]};
}
void xenTMatrix_multiply(transform* out, const transform* a, const transform* b) {
    transform r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            double v = a->form3d[i][0] * b->form3d[0][j] + a->form3d[i][1] * b->form3d[1][j] +
                       a->form3d[i][2] * b->form3d[2][j];
            // The unstored bottom row is 0, 0, 0, 1, so a's own translation enters the last column
            // alone. With a moving by 1 and b doubling, 3 becomes 7; in the other order it would
            // be 8.
            if (j == 3) v += a->form3d[i][3];
            r.form3d[i][j] = v;
        }
    }
    *out = r;
}
StatusInt xenTMatrix_invert(transform* out, const transform* in) {
    rotMatrix m, inv;
    xenTMatrix_getRMatrix(&m, in);
    if (xenRMatrix_invert(&inv, &m) != XEN_SUCCESS) return XEN_ERROR;
    DPoint3d t, it;
    xenTMatrix_getTranslation(&t, in);
    // Solving q = M p + t for p gives inv q - inv t, so the translation goes through the inverse
    // before it is negated. Doubling plus 6 inverts to halving minus 3.
    xenRMatrix_multiplyPoint(&it, &inv, &t);
    it = {-it.x, -it.y, -it.z};
    xenTMatrix_fromRMatrixAndTranslation(out, &inv, &it);
    return XEN_SUCCESS;
}

}  // extern "C"
