/*
 * Draws lines, filled shapes and dots in software into a pixel array and a depth array of the same
 * size. A colour's top byte is its transparency, 0 being opaque, whereas stored pixels have 0xFF
 * there. Greater depth wins, and only opaque drawing records depth, so opaque shapes should come
 * before the translucent ones in front of them. Resize sets the arrays up and Clear then prepares
 * a frame: it sets the background that CountDrawn compares with and lowers the depths from -1 to
 * -1e30.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include "FileAccess.h"
#include "PngEncoder.h"

namespace velahost {

namespace {
bool Finite(const PixelPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Weights each channel by opacity a = 255 - t, adding 127 to round to nearest. With t = 55, source
// 200 and destination 100 this is (200 * 200 + 100 * 55 + 127) / 255 = 178.
uint32_t Blend(uint32_t dst, TrgbColor src) {
    uint32_t t = (src >> 24) & 0xFF;
    if (t == 0) return (src & 0x00FFFFFF) | 0xFF000000u;
    if (t == 255) return dst;
    uint32_t a = 255 - t, out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}
}  // namespace

void Canvas::Resize(int width, int height) {
    // A negative size becomes an empty canvas, on which Plot refuses every point.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(size_t(width_) * height_, 0xFF000000u);
    depth_.assign(size_t(width_) * height_, -1.0f);
}

void Canvas::Clear(TrgbColor background) {
    background_ = (background & 0x00FFFFFF) | 0xFF000000u;
    std::fill(pixels_.begin(), pixels_.end(), background_);
    std::fill(depth_.begin(), depth_.end(), -1e30f);
}

void Canvas::Plot(int x, int y, double z, TrgbColor color, bool depthTest) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t i = size_t(y) * width_ + x;
    if (depthTest) {
        // Equal depth passes, so of two drawings at the same depth the later one shows.
        if (z < depth_[i]) return;
        if (((color >> 24) & 0xFF) == 0) depth_[i] = float(z);
    }
    pixels_[i] = Blend(pixels_[i], color);
}

bool Canvas::Near(double x, double y, double margin) const {
    return x >= -margin && y >= -margin && x <= width_ + margin && y <= height_ + margin;
}

void Canvas::Line(const PixelPoint& from, const PixelPoint& to, TrgbColor color, int width, bool depthTest) {
    if (!Finite(from) || !Finite(to)) return;
    PixelPoint a = from, b = to;
    double dx = b.x - a.x, dy = b.y - a.y;
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    // Width 1 gives a single pixel; width 3 gives offsets -1 to 1, a brush of 3 by 3.
    int half = std::max(width, 1) / 2;
    int extent = width > 1 ? half : 0;
    // The steps whose brush can reach the canvas: the line is sampled at the same steps as a whole,
    // so that a clipped line sets exactly the pixels the whole one would.
    double lo = 0, hi = 1;
    // Narrows lo..hi to the part of the line whose coordinate lies between min and max, and
    // returns false when nothing is left. For a thin horizontal line from x = -65 with dx = 256 on
    // a canvas 126 wide, the limits -1 and 127 give 0.25 to 0.75.
    auto keep = [&](double p0, double d, double min, double max) {
        if (d == 0) return p0 >= min && p0 <= max;
        double ta = (min - p0) / d, tb = (max - p0) / d;
        if (ta > tb) std::swap(ta, tb);
        lo = std::max(lo, ta);
        hi = std::min(hi, tb);
        return lo <= hi;
    };
    if (!keep(a.x, dx, -extent - 1.0, width_ + half + 1.0) ||
        !keep(a.y, dy, -extent - 1.0, height_ + half + 1.0))
        return;
    constexpr double kMaxSteps = 1 << 16;
    if (std::max(std::fabs(dx), std::fabs(dy)) > kMaxSteps) {
        // A line far longer than the canvas (an end far off the view): only the part that can
        // reach the canvas is stepped, one step a pixel, rather than the whole at a few points.
        auto at = [&](double t) { return PixelPoint{a.x + dx * t, a.y + dy * t, a.z + (b.z - a.z) * t}; };
        // Both ends are computed before a and b change, because at reads them and the deltas by
        // reference.
        const PixelPoint start = at(lo), end = at(hi);
        a = start;
        b = end;
        dx = b.x - a.x;
        dy = b.y - a.y;
        lo = 0;
        hi = 1;
    }
    // At least one step, so a line of zero length still draws and t is not divided by zero.
    int steps = std::max(1, int(std::min(std::ceil(std::max(std::fabs(dx), std::fabs(dy))), kMaxSteps)));
    // One extra step on either side absorbs rounding. The line above, with 256 steps, runs from
    // step 63 to 193 instead of 0 to 256.
    int first = std::max(0, int(std::floor(lo * steps)) - 1),
        last = std::min(steps, int(std::ceil(hi * steps)) + 1);
    for (int i = first; i <= last; ++i) {
        double t = double(i) / steps;
        int x = int(std::floor(a.x + dx * t)), y = int(std::floor(a.y + dy * t));
        double z = a.z + (b.z - a.z) * t + 1e-4;  // lines win over the faces they lie on
        if (extent == 0 && half == 0) {
            Plot(x, y, z, color, depthTest);
            continue;
        }
        for (int ox = -half; ox <= extent; ++ox)
            for (int oy = -half; oy <= extent; ++oy) Plot(x + ox, y + oy, z, color, depthTest);
    }
}

void Canvas::Triangle(const PixelPoint& a, const PixelPoint& b, const PixelPoint& c, TrgbColor color,
                      bool depthTest) {
    // The pixel centres within the bounding box; a triangle between them covers none.
    double minX = std::max(std::ceil(std::min({a.x, b.x, c.x}) - 0.5), 0.0);
    // Pixel x has its centre at x + 0.5. A triangle from 2.2 to 5.6 gives minX = 2 and maxX = 5,
    // the centres 2.5 to 5.5.
    double maxX = std::min(std::floor(std::max({a.x, b.x, c.x}) - 0.5), double(width_ - 1));
    double minY = std::max(std::ceil(std::min({a.y, b.y, c.y}) - 0.5), 0.0);
    double maxY = std::min(std::floor(std::max({a.y, b.y, c.y}) - 0.5), double(height_ - 1));
    if (!(minX <= maxX) || !(minY <= maxY)) return;
    double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // A triangle without area has no plane to divide by below. The negated test also stops a NaN
    // area.
    if (!(std::fabs(area) >= 1e-12)) return;
    // Edge k is inside where ex[k] * px + ey[k] * py + e0[k] >= 0 (signs turned by the winding).
    const double s = area > 0 ? 1.0 : -1.0;
    const PixelPoint* v[3] = {&a, &b, &c};
    double ex[3], ey[3], e0[3];
    // Edge k runs between the two vertices other than k.
    for (int k = 0; k < 3; ++k) {
        const PixelPoint& p = *v[(k + 1) % 3];
        const PixelPoint& q = *v[(k + 2) % 3];
        ex[k] = s * (p.y - q.y);
        ey[k] = s * (q.x - p.x);
        e0[k] = s * (p.x * q.y - p.y * q.x);
    }
    // The depth over the triangle's plane.
    double dzdx = ((b.z - a.z) * (c.y - a.y) - (c.z - a.z) * (b.y - a.y)) / area;
    double dzdy = ((c.z - a.z) * (b.x - a.x) - (b.z - a.z) * (c.x - a.x)) / area;
    const bool opaque = ((color >> 24) & 0xFF) == 0;
    const uint32_t solid = (color & 0x00FFFFFF) | 0xFF000000u;
    for (int y = int(minY); y <= int(maxY); ++y) {
        double py = y + 0.5, left = minX + 0.5, right = maxX + 0.5;
        bool empty = false;
        // Each edge bounds the row from one side: positive ex raises left and negative ex lowers
        // right. A horizontal edge has ex of 0 and accepts or rejects the whole row.
        for (int k = 0; k < 3 && !empty; ++k) {
            double rest = ey[k] * py + e0[k];
            if (ex[k] > 0)
                left = std::max(left, -rest / ex[k]);
            else if (ex[k] < 0)
                right = std::min(right, -rest / ex[k]);
            else
                empty = rest < 0;
        }
        if (empty || left > right) continue;
        int x0 = int(std::ceil(left - 0.5)), x1 = int(std::floor(right - 0.5));
        x0 = std::max(x0, int(minX));
        x1 = std::min(x1, int(maxX));
        if (x0 > x1) continue;
        size_t row = size_t(y) * size_t(width_);
        uint32_t* pixel = pixels_.data() + row;
        float* depth = depth_.data() + row;
        double z0 = a.z + dzdx * (x0 + 0.5 - a.x) + dzdy * (py - a.y);
        const float fz0 = float(z0), fdz = float(dzdx);
        if (!depthTest) {
            for (int x = x0; x <= x1; ++x) pixel[x] = Blend(pixel[x], color);
        } else if (opaque) {
            for (int x = x0; x <= x1; ++x) {
                // Computed from x0 each time rather than summed, so rounding errors do not build
                // up along the row.
                float z = fz0 + fdz * float(x - x0);
                if (z >= depth[x]) {
                    depth[x] = z;
                    pixel[x] = solid;
                }
            }
        } else {
            // Translucent pixels are tested but leave the depth alone, as in Plot, so what is
            // drawn later behind them is not hidden.
            for (int x = x0; x <= x1; ++x) {
                float z = fz0 + fdz * float(x - x0);
                if (z >= depth[x]) pixel[x] = Blend(pixel[x], color);
            }
        }
    }
}

void Canvas::Polygon(const PixelPoint* points, int n, TrgbColor color) {
    if (n < 3) return;
    double minY = points[0].y, maxY = points[0].y;
    for (int i = 0; i < n; ++i) {
        if (!Finite(points[i])) return;
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    // Bounded while still doubles: a point far off the canvas does not overflow an int.
    if (maxY < 0 || minY > height_ - 1) return;
    int y0 = int(std::max(0.0, std::floor(minY))), y1 = int(std::min(height_ - 1.0, std::ceil(maxY)));
    // Borrowed from the object so that its memory is reused between rows and calls.
    std::vector<double>& xs = crossings_;
    for (int y = y0; y <= y1; ++y) {
        double py = y + 0.5;
        xs.clear();
        for (int i = 0; i < n; ++i) {
            const PixelPoint& p = points[i];
            const PixelPoint& q = points[(i + 1) % n];
            // Half-open test: an outline passing through a vertex exactly at py crosses once, not
            // twice. Horizontal edges never match, which also keeps the division from dividing by
            // zero.
            if ((p.y <= py && q.y > py) || (q.y <= py && p.y > py))
                xs.push_back(p.x + (py - p.y) / (q.y - p.y) * (q.x - p.x));
        }
        std::sort(xs.begin(), xs.end());
        // Filling between pairs of sorted crossings is the even-odd rule: areas the outline
        // encloses twice stay empty.
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            double xa = std::max(0.0, std::ceil(xs[i] - 0.5)),
                   xb = std::min(width_ - 1.0, std::floor(xs[i + 1] - 0.5));
            if (!(xa <= xb)) continue;
            for (int x = int(xa); x <= int(xb); ++x) Plot(x, y, 0, color, false);
        }
    }
}

void Canvas::Dot(double x, double y, int size, TrgbColor color) {
    int s = std::max(size, 1);
    if (!Near(x, y, s + 1.0)) return;  // also refuses NaN
    // Centres the square on the point: x = 10.5 with size 3 starts at floor(9.5) = 9 and covers 9
    // to 11.
    int x0 = int(std::floor(x - s * 0.5 + 0.5)), y0 = int(std::floor(y - s * 0.5 + 0.5));
    for (int dy = 0; dy < s; ++dy)
        for (int dx = 0; dx < s; ++dx) Plot(x0 + dx, y0 + dy, 0, color, false);
}

// right and bottom are exclusive: left 2 and right 5 fill columns 2, 3 and 4.
void Canvas::Fill(int left, int top, int right, int bottom, TrgbColor color) {
    for (int y = std::max(0, top); y < std::min(height_, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(width_, right); ++x) Plot(x, y, 0, color, false);
}

uint32_t Canvas::Pixel(int x, int y) const {
    // 0 cannot be mistaken for a stored pixel, whose top byte is 0xFF.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[size_t(y) * width_ + x];
}

int Canvas::CountDrawn() const {
    // A pixel drawn in exactly the background colour is not counted.
    return int(
        std::count_if(pixels_.begin(), pixels_.end(), [this](uint32_t p) { return p != background_; }));
}

bool Canvas::EncodePng(std::string* png) const {
    // The qualifier is needed: unqualified, the name would find this member instead of the free
    // function.
    return velahost::EncodePng(pixels_.data(), width_, height_, png);
}

bool Canvas::WritePng(const std::string& path) const {
    std::string png, error;
    // The file is touched only after encoding succeeded. The reason for a failure is dropped;
    // callers get just false.
    return EncodePng(&png) && ReplaceFile(path, png, &error);
}

}  // namespace velahost
