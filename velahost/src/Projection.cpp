/*
 * Takes design points to a view's pixels and cuts segments and polygons to its depth range. Build
 * derives the axes, window and depth limits that the other methods read, so it has to run first,
 * and Matches tells whether a view still has the parameters of that Build. Clipping works on eye
 * points and converts to pixels last, because a camera view has no pixel for a point at or behind
 * the eye.
 */
#include "Projection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velahost {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();

bool Same(const DPoint3d& a, const DPoint3d& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

EyePoint Lerp(const EyePoint& a, const EyePoint& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.depth + (b.depth - a.depth) * t};
}
}  // namespace

void Projection::Build(const ViewModel& m, bool frontOff, bool backOff) {
    model_ = m;
    frontOff_ = frontOff;
    backOff_ = backOff;
    rotMatrix r = m.Rotation();
    rx_ = {r.form3d[0][0], r.form3d[0][1], r.form3d[0][2]};
    ry_ = {r.form3d[1][0], r.form3d[1][1], r.form3d[1][2]};
    rz_ = {r.form3d[2][0], r.form3d[2][1], r.form3d[2][2]};
    eye_ = m.camera.eye;
    camera_ = m.cameraOn;
    targetDistance_ = m.TargetDistance();
    behindEye_ = 1e-12 * std::max(1.0, targetDistance_);
    width_ = m.rect.right - m.rect.left;
    height_ = m.rect.bottom - m.rect.top;
    const DRange2d& win = m.camera.window;
    lowX_ = win.low.x;
    lowY_ = win.low.y;
    w_ = win.high.x - win.low.x;
    h_ = win.high.y - win.low.y;
    back_ = m.camera.back;
    range_ = m.camera.back - m.camera.front;
    double eps = 1e-6 * std::max(1.0, targetDistance_);
    near_ = frontOff ? -kInf : m.camera.front;
    // A camera view keeps its near limit in front of the eye even with front clipping off. At a
    // target distance of 50 it is at least 5e-5, well above behindEye_ at 5e-11, so ToPixel
    // accepts points cut to it.
    if (camera_) near_ = std::max(near_, eps);
    far_ = backOff ? kInf : m.camera.back;
}

bool Projection::Matches(const ViewModel& m, bool frontOff, bool backOff) const {
    const ViewCamera &a = m.camera, &b = model_.camera;
    return frontOff == frontOff_ && backOff == backOff_ && m.cameraOn == model_.cameraOn &&
           Same(a.eye, b.eye) && Same(a.target, b.target) && a.up.x == b.up.x && a.up.y == b.up.y &&
           a.up.z == b.up.z && a.window.low.x == b.window.low.x && a.window.low.y == b.window.low.y &&
           a.window.high.x == b.window.high.x && a.window.high.y == b.window.high.y && a.front == b.front &&
           a.back == b.back && m.rect.left == model_.rect.left && m.rect.top == model_.rect.top &&
           m.rect.right == model_.rect.right && m.rect.bottom == model_.rect.bottom;
}

uint8_t Projection::Outcode(const EyePoint& e, PixelPoint* pixel) const {
    // A depth failure returns before the sides are tested and leaves *pixel unwritten, so the
    // pixel may be read only when neither depth bit is set.
    if (e.depth < near_) return kOutNear;
    if (e.depth > far_) return kOutFar;
    if (!ToPixel(e, pixel)) return kOutNear;
    uint8_t code = 0;
    if (pixel->x < 0) code |= kOutLeft;
    if (pixel->x > width_) code |= kOutRight;
    if (pixel->y < 0) code |= kOutTop;
    if (pixel->y > height_) code |= kOutBottom;
    return code;
}

bool Projection::ClipSegment(const EyePoint& a, const EyePoint& b, PixelPoint* pa, PixelPoint* pb) const {
    double da = a.depth, db = b.depth, t0 = 0, t1 = 1;
    double dd = db - da;
    if (dd == 0) {
        if (!(da >= near_ && da <= far_)) return false;
    } else {
        // Parameters where the segment meets the two limits. Depths 0 to 200 against a range of 10
        // to 100 give 0.05 and 0.5; a segment running towards the eye gives them in reverse, hence
        // the swap. An infinite limit gives an infinite parameter, which leaves that end uncut.
        double ta = (near_ - da) / dd, tb = (far_ - da) / dd;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (!(t0 <= t1)) return false;
    }
    // Uncut ends are passed on as they are, so that interpolation adds no rounding to them.
    return ToPixel(t0 == 0 ? a : Lerp(a, b, t0), pa) && ToPixel(t1 == 1 ? b : Lerp(a, b, t1), pb);
}

int Projection::ClipPolygon(const EyePoint* points, int n, EyePoint* scratchA, EyePoint* scratchB,
                            PixelPoint* out) const {
    auto clip = [](const EyePoint* in, int count, EyePoint* to, double limit, bool keepAbove) {
        int m = 0;
        for (int i = 0; i < count; ++i) {
            const EyePoint& p = in[i];
            const EyePoint& q = in[(i + 1) % count];
            bool inP = keepAbove ? p.depth >= limit : p.depth <= limit;
            bool inQ = keepAbove ? q.depth >= limit : q.depth <= limit;
            if (inP) to[m++] = p;
            // The edge crosses the limit, so the two depths differ and the division is defined. A
            // triangle with depths 5, 20 and 20 cut at 10 loses its first corner and gains two
            // points, each a third of the way along its edge: four points in all.
            if (inP != inQ) to[m++] = Lerp(p, q, (limit - p.depth) / (q.depth - p.depth));
        }
        return m;
    };
    const EyePoint* poly = points;
    int count = n;
    if (std::isfinite(near_)) {
        count = clip(poly, count, scratchA, near_, true);
        poly = scratchA;
    }
    if (std::isfinite(far_) && count > 0) {
        count = clip(poly, count, scratchB, far_, false);
        poly = scratchB;
    }
    int written = 0;
    for (int i = 0; i < count; ++i)
        if (ToPixel(poly[i], &out[written])) ++written;
    return written;
}

}  // namespace velahost
