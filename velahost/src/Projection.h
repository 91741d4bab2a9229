// The mapping of one view from design coordinates to its pixels, built once from the view's
// parameters and reused for every point of a frame: the rotation, the window and the depth range
// are computed once instead of for each point. Plain value class; not thread-safe.
#pragma once

#include <cstdint>

#include "Canvas.h"
#include "ViewModel.h"

namespace velahost {

// A design point in the view's axes: x right, y up, depth the distance in front of the eye plane.
struct EyePoint {
    double x, y, depth;
};

// Outcode bits of a point against the drawn volume.
enum : uint8_t {
    kOutNear = 1,    // nearer than the front of the depth range (or behind the eye)
    kOutFar = 2,     // beyond the back
    kOutLeft = 4,    // pixel x < 0
    kOutRight = 8,   // pixel x > width
    kOutTop = 16,    // pixel y < 0
    kOutBottom = 32  // pixel y > height
};

class Projection {
  public:
    // From the view's model; frontOff and backOff switch the clipping planes off.
    void Build(const ViewModel& model, bool frontOff, bool backOff);
    // True when the view's parameters are those the projection was built from.
    bool Matches(const ViewModel& model, bool frontOff, bool backOff) const;

    EyePoint ToEye(const DPoint3d& p) const {
        double dx = p.x - eye_.x, dy = p.y - eye_.y, dz = p.z - eye_.z;
        return {dx * rx_.x + dy * rx_.y + dz * rx_.z, dx * ry_.x + dy * ry_.y + dz * ry_.z,
                -(dx * rz_.x + dy * rz_.y + dz * rz_.z)};
    }
    // Pixel position (y down) and depth 0 back .. 1 front; false for a point at or behind the eye
    // of a camera view.
    bool ToPixel(const EyePoint& e, PixelPoint* out) const {
        double sx = e.x, sy = e.y;
        if (camera_) {
            if (e.depth <= behindEye_) return false;
            double f = targetDistance_ / e.depth;
            sx *= f;
            sy *= f;
        }
        // In the order of the view's own mapping (design, normalised, pixels), so that a point
        // falls on the same side of a pixel boundary as the view's conversions put it.
        double nx = w_ != 0 ? (sx - lowX_) / w_ : 0.0, ny = h_ != 0 ? (sy - lowY_) / h_ : 0.0;
        double nz = range_ != 0 ? (back_ - e.depth) / range_ : 0.0;
        *out = {nx * width_, (1.0 - ny) * height_, nz};
        return true;
    }
    bool ToPixel(const DPoint3d& p, PixelPoint* out) const { return ToPixel(ToEye(p), out); }
    // The outcode of an eye point whose pixel (when it is within the depth range) is *pixel.
    uint8_t Outcode(const EyePoint& e, PixelPoint* pixel) const;
    // The part of the segment within the depth range, in pixels; false when none of it is.
    bool ClipSegment(const EyePoint& a, const EyePoint& b, PixelPoint* pa, PixelPoint* pb) const;
    // The polygon (n eye points) cut to the depth range, in pixels, into out; the scratch buffers
    // and out have room for n + 2 points each. Returns the number of points written.
    int ClipPolygon(const EyePoint* points, int n, EyePoint* scratchA, EyePoint* scratchB,
                    PixelPoint* out) const;
    double NearDepth() const { return near_; }
    double FarDepth() const { return far_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

  private:
    ViewModel model_;  // what the projection was built from
    bool frontOff_ = false, backOff_ = false;
    DPoint3d eye_{};
    DVec3d rx_{}, ry_{}, rz_{};
    bool camera_ = false;
    double targetDistance_ = 0, behindEye_ = 0;
    double lowX_ = 0, lowY_ = 0, w_ = 0, h_ = 0, back_ = 0, range_ = 0;
    double near_ = 0, far_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace velahost
