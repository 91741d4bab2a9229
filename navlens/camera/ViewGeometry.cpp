/*
 * Turns lens angles into window sizes and back, measures roll, and fills in rotations, offset
 * points and closed outlines. The two lens functions undo each other as long as the two points
 * differ. The roll measurement first tests the axis for being nearly vertical, which decides the
 * reference direction it measures from. No state is kept between calls, so the order of calls does
 * not matter.
 */
#include "camera/ViewGeometry.h"

#include <cmath>

#include "camera/VectorOps.h"
#include "velahost/XenGeometry.h"

using namespace navlens_vec;

double LensAngleFromHalfWidth(double halfWidth, const _dPoint3d& p, const _dPoint3d& q) {
    // With half width 10 at distance 10 this is 2 · 45 = 90 degrees. Using atan2 avoids a division
    // when the points coincide.
    return 2.0 * std::atan2(halfWidth, Distance(p, q)) * kDegPerRad;
}

double HalfWidthFromLensAngle(double angle, const _dPoint3d& p, const _dPoint3d& q) {
    return Distance(p, q) * std::tan(angle * kRadPerDeg * 0.5);
}

void ClampLensAngle(double& angle) {
    if (angle > 170.0) angle = 170.0;
    if (angle < 0.01) angle = 0.01;
}

bool IsNearlyVertical(const _dPoint3d& p, const _dPoint3d& q) {
    // Coincident points give a zero vector from Unit, so they count as not vertical.
    return std::fabs(Unit(Diff(p, q)).z) > 0.999;
}

double RollAngle(int* vertical, const _dVec3d& up, const _dPoint3d& a, const _dPoint3d& b) {
    double r;
    if (IsNearlyVertical(b, a)) {
        if (vertical) *vertical = 1;
        _dVec3d xAxis = Vec(1.0, 0.0, 0.0);
        r = xenVec_angleBetweenVectors(&up, &xAxis);
        // The side of the x axis comes from up.y: an up of (0, -1, 0) becomes -90 here and 270
        // below.
        if (up.y < 0.0) r = -r;
    } else {
        _dVec3d zAxis = Vec(0.0, 0.0, 1.0);
        _dVec3d axis = Unit(Diff(b, a));
        r = xenVec_signedAngleBetweenVectors(&up, &zAxis, &axis);
    }
    double degrees = r * kDegPerRad;
    if (r < 0.0)
        degrees += 360.0;
    else if (r >= 2.0 * kPi)
        degrees -= 360.0;
    // A negative angle too small to show in degrees would round up to 360.
    return degrees >= 360.0 ? 0.0 : degrees;
}

void SetRotationFromAngles(transform& t, double a, double b, double c) {
    double sa = std::sin(a), ca = std::cos(a);
    double sb = std::sin(b), cb = std::cos(b);
    double sc = std::sin(c), cc = std::cos(c);
    t.form3d[0][0] = cb * cc;
    t.form3d[0][1] = sa * sb * cc - ca * sc;
    t.form3d[0][2] = ca * sb * cc + sa * sc;
    t.form3d[1][0] = cb * sc;
    t.form3d[1][1] = sa * sb * sc + ca * cc;
    t.form3d[1][2] = ca * sb * sc - sa * cc;
    t.form3d[2][0] = -sb;
    t.form3d[2][1] = sa * cb;
    t.form3d[2][2] = ca * cb;
}

void OffsetPoint(_dPoint3d* out, const _dVec3d& u, double a, const _dVec3d& v, double b, const _dVec3d& w,
                 double c, const _dPoint3d& p) {
    if (!out) return;
    *out = Offset(Offset(Offset(p, u, a), v, b), w, c);
}

void ClosedRectangle(ClosedRectanglePoints& out, const _dPoint3d& centre, const _dVec3d& a,
                     const _dVec3d& b) {
    out[0] = Offset(Offset(centre, a, -1.0), b, -1.0);
    out[1] = Offset(Offset(centre, a, 1.0), b, -1.0);
    out[2] = Offset(Offset(centre, a, 1.0), b, 1.0);
    out[3] = Offset(Offset(centre, a, -1.0), b, 1.0);
    out[4] = out[0];
}
