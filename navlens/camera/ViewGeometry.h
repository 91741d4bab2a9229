// ViewGeometry: the free geometric functions the camera operations are built from (lens angle
// and window size, roll of an up vector, rotations from angles, offsets and window rectangles).
// Angles are degrees unless a function says radians. Plain functions on values; thread-safe.
#pragma once

#include <array>

#include "velahost/XenTypes.h"

using ClosedRectanglePoints = std::array<_dPoint3d, 5>;

// Full lens angle, degrees, of a window of half width `halfWidth` seen from p at q.
double LensAngleFromHalfWidth(double halfWidth, const _dPoint3d& p, const _dPoint3d& q);

// Half width of the window at q that a lens of `angle` degrees at p covers.
double HalfWidthFromLensAngle(double angle, const _dPoint3d& p, const _dPoint3d& q);

// Limits a lens angle to 0.01 .. 170 degrees.
void ClampLensAngle(double& angle);

// True when the line from q to p is within about 2.6 degrees of the z axis.
bool IsNearlyVertical(const _dPoint3d& p, const _dPoint3d& q);

// Roll of `up` about the axis from a to b, degrees in [0, 360). When that axis is nearly vertical
// *vertical is set to 1 and the result is the direction of `up` from the x axis (negative for
// up.y < 0); otherwise *vertical is left as it is. `vertical` may be null.
double RollAngle(int* vertical, const _dVec3d& up, const _dPoint3d& a, const _dPoint3d& b);

// Sets the rotation part of t to Rz(c)·Ry(b)·Rx(a), radians; the translation is kept.
void SetRotationFromAngles(transform& t, double a, double b, double c);

// out := p + u·a + v·b + w·c. Nothing when out is null.
void OffsetPoint(_dPoint3d* out, const _dVec3d& u, double a, const _dVec3d& v, double b, const _dVec3d& w,
                 double c, const _dPoint3d& p);

// out := centre − a − b, centre + a − b, centre + a + b, centre − a + b, centre − a − b.
void ClosedRectangle(ClosedRectanglePoints& out, const _dPoint3d& centre, const _dVec3d& a, const _dVec3d& b);
