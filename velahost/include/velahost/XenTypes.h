// Basic value types of the VELAHOST API: points, vectors, matrices, rectangles, handles and
// status values shared by every host call. Plain data; no thread-safety concerns of their own.
#pragma once

#include <cstddef>
#include <cstdint>

// Host classes keep default visibility, so that plug-ins built with hidden visibility share their
// type information (dynamic_cast across the library boundary).
#define VELAHOST_API __attribute__((visibility("default")))

// Status of host calls: 0 is success; 0x8000 is the generic failure.
using StatusInt = int;
constexpr StatusInt XEN_SUCCESS = 0;
constexpr StatusInt XEN_ERROR = 0x8000;

// Number of views and the view number that means "no view".
constexpr int XEN_MAX_VIEWS = 8;
constexpr int XEN_NO_VIEW = 8;

// A point and a vector in design units (three doubles each).
struct _dPoint3d {
    double x, y, z;
};
struct _dVec3d {
    double x, y, z;
};
struct _dPoint2d {
    double x, y;
};
struct _dPoint4d {
    double x, y, z, w;
};
using DPoint3d = _dPoint3d;
using DVec3d = _dVec3d;
using DPoint2d = _dPoint2d;
using DPoint4d = _dPoint4d;

// A 2-D range: low and high corner.
struct _dRange2d {
    _dPoint2d low;
    _dPoint2d high;
};
using DRange2d = _dRange2d;

// 3 x 3 rotation, row-major: form3d[row][column]. For a view the rows are the view's x, y and z
// axes in design coordinates (view = R * design; design = R^T * view).
struct rotMatrix {
    double form3d[3][3];
};
using RotMatrix = rotMatrix;

// Affine transform: 3 rows of 4; columns 0..2 rotation/scale, column 3 translation.
struct transform {
    double form3d[3][4];
};
using Transform = transform;

// An elliptic arc: centre, the vectors at parameter 0 and 90 degrees (their lengths are the radii),
// start angle and sweep in radians.
struct DEllipse3d {
    DPoint3d center;
    DVec3d vector0;
    DVec3d vector90;
    double start;
    double sweep;
};

// Integer rectangle in pixels; right and bottom are exclusive.
struct ScreenRect {
    int left, top, right, bottom;
};

// Four-letter resource type code: XEN_RTYPE('c','A','M','e').
constexpr uint32_t XEN_RTYPE(char a, char b, char c, char d) {
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
           uint32_t(uint8_t(d));
}

// Opaque handles of host objects. They stay valid as long as the host says (see each call).
struct XenModelRef;  // a model (design file model)
using ModelRefP = XenModelRef*;
struct XenWindow;  // a host window (view windows, dialogs)
using WindowHandle = XenWindow*;
struct XenRscFile;  // an open resource file
using RscFileHandle = XenRscFile*;
struct XenElmDscr;  // an element descriptor (a copy of one element)
using ElmDscrP = XenElmDscr*;

// Element identifier inside a model: 1-based, 0 = none.
using ElementId = uint32_t;

// View flags: two words per view. Word 0 bit 22: camera on. Word 1 bit 14: display control 46,
// bit 18: front clipping off (display control 50), bit 19: back clipping off (display control 51).
struct ViewFlags {
    uint32_t word0;
    uint32_t word1;
};
static_assert(sizeof(ViewFlags) == 8);

// Colour: 0xTTBBGGRR (transparency 0 = opaque, 255 = invisible).
using TrgbColor = uint32_t;
