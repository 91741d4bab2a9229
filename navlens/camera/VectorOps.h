// VectorOps: small value helpers on the host's point and vector records, used by the camera
// geometry. Plain functions on values; thread-safe.
#pragma once

#include <cmath>

#include "velahost/XenTypes.h"

namespace navlens_vec {

inline _dVec3d Vec(double x, double y, double z) {
    return _dVec3d{x, y, z};
}
inline _dPoint3d Pt(double x, double y, double z) {
    return _dPoint3d{x, y, z};
}

// a - b as a vector.
inline _dVec3d Diff(const _dPoint3d& a, const _dPoint3d& b) {
    return _dVec3d{a.x - b.x, a.y - b.y, a.z - b.z};
}
// p + v * s.
inline _dPoint3d Offset(const _dPoint3d& p, const _dVec3d& v, double s = 1.0) {
    return _dPoint3d{p.x + v.x * s, p.y + v.y * s, p.z + v.z * s};
}
inline _dVec3d Add(const _dVec3d& a, const _dVec3d& b) {
    return _dVec3d{a.x + b.x, a.y + b.y, a.z + b.z};
}
inline _dVec3d Scale(const _dVec3d& v, double s) {
    return _dVec3d{v.x * s, v.y * s, v.z * s};
}
inline _dVec3d Neg(const _dVec3d& v) {
    return _dVec3d{-v.x, -v.y, -v.z};
}
inline double Dot(const _dVec3d& a, const _dVec3d& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline _dVec3d Cross(const _dVec3d& a, const _dVec3d& b) {
    return _dVec3d{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const _dVec3d& v) {
    return std::sqrt(Dot(v, v));
}
inline double Distance(const _dPoint3d& a, const _dPoint3d& b) {
    return Length(Diff(a, b));
}
// v scaled to length 1; the zero vector stays zero.
inline _dVec3d Unit(const _dVec3d& v) {
    double len = Length(v);
    return len > 0.0 ? Scale(v, 1.0 / len) : _dVec3d{0.0, 0.0, 0.0};
}
// v with each component divided by its length (not multiplied by the inverse length, as Unit is:
// the probes and the path keep the rounding they were measured with); the zero vector stays zero.
inline _dVec3d UnitDivided(const _dVec3d& v) {
    const double len = Length(v);
    return len > 0.0 ? _dVec3d{v.x / len, v.y / len, v.z / len} : _dVec3d{0.0, 0.0, 0.0};
}
inline bool Equal(const _dPoint3d& a, const _dPoint3d& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool Equal(const _dVec3d& a, const _dVec3d& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline _dVec3d AsVec(const _dPoint3d& p) {
    return _dVec3d{p.x, p.y, p.z};
}

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegPerRad = 180.0 / kPi;
constexpr double kRadPerDeg = kPi / 180.0;

}  // namespace navlens_vec
