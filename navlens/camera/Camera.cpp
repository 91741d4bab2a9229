/*
 * Sets a camera to its default state, copies it, and works out the points at which its handles
 * lie. The handle positions are computed from the stored fields on each call, so they follow an
 * edit at once, but they are only as consistent as the direction, up vector, half sizes and clip
 * distances they are built from.
 */
#include "camera/Camera.h"

#include <algorithm>

#include "camera/VectorOps.h"

using namespace navlens_vec;

Camera::Camera() : frontDistance(0.0), frontFraction(0.0), backDistance(0.0), backFraction(0.0) {
    Reset();
}

Camera::~Camera() = default;

void Camera::Reset() {
    eye = Pt(0.0, 0.0, 0.0);
    target = Pt(1.0, 0.0, 0.0);
    focus = Pt(1.0, 0.0, 0.0);
    shiftPoint = Pt(1.0, 0.0, 0.0);
    up = Vec(0.0, 0.0, 1.0);
    window = DRange2d{{-1.0, -1.0}, {1.0, 1.0}};
    roll = heading = pitch = shiftHeading = shiftPitch = lensAngle = 0.0;
    halfWidth = halfHeight = 1.0;
    // Just outside the valid range 0..7, so a reset camera counts as invalid until it is given a
    // view.
    viewNumber = 8;
    projectionKind = Centered;
    showClipPlanes = false;
    showShiftLine = true;
}

void Camera::CopyFrom(const Camera& other) {
    if (this != &other) *this = other;
}

void Camera::GetHandlePoint(_dPoint3d* point, int handle) const {
    if (!point) return;
    switch (handle) {
        case 1:
            *point = eye;
            break;
        case 2:
            *point = focus;
            break;
        case 3:
            if (projectionKind == OffAxis) *point = shiftPoint;
            break;
        case 4:
            *point = Pt((eye.x + focus.x) * 0.5, (eye.y + focus.y) * 0.5, (eye.z + focus.z) * 0.5);
            break;
        case 5:
            GetWindowCorner(point);
            break;
        // A negative front distance is held at 0, which puts the handle on the eye instead of
        // behind it.
        case 6:
            *point = Offset(eye, GetForwardDirection(), std::max(frontDistance, 0.0));
            break;
        case 7:
            *point = Offset(eye, GetForwardDirection(), backDistance);
            break;
        default:
            break;
    }
}

void Camera::GetWindowCorner(_dPoint3d* corner) const {
    if (!corner) return;
    _dVec3d d = projectionKind == OffAxis ? Unit(Diff(shiftPoint, focus)) : GetForwardDirection();
    // The half sizes are true lengths only while d and up are perpendicular unit vectors. After
    // Reset, d is (1, 0, 0) and r is (0, -1, 0), so the corner is (1, 1, -1).
    _dVec3d r = Cross(d, up);
    *corner = Offset(Offset(focus, r, -halfWidth), up, -halfHeight);
}
