/*
 * Draws lines, triangles, polygons and blocks of pixels in software into a colour buffer and a
 * depth buffer of the same size. The shapes work out which pixels they cover and pass them to
 * Plot, which clips, tests the depth and blends, so the single-pixel rules live in one place.
 * Resize has to give the buffers a size before anything shows, and Clear then sets the background
 * that CountDrawn compares with. Drawing order matters: shapes without a depth test cover what is
 * there, and transparent ones mix with it.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_UNUSED
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace velahost {

namespace {
// The top byte of src is transparency, while the stored pixel keeps a full alpha there. Adding 127
// rounds the division to the nearest value. Red with transparency 128 over black has a = 127 and
// gives (255 * 127 + 127) / 255 = 127, so 0xFF00007F.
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
    // Negative sizes become 0; the bounds test in Plot then rejects every pixel.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(size_t(width_) * height_, 0xFF000000u);
    depth_.assign(size_t(width_) * height_, -1.0f);
}

void Canvas::Clear(TrgbColor background) {
    // Stored with full alpha like the pixels themselves; otherwise CountDrawn would find that
    // every pixel differs.
    background_ = (background & 0x00FFFFFF) | 0xFF000000u;
    std::fill(pixels_.begin(), pixels_.end(), background_);
    std::fill(depth_.begin(), depth_.end(), -1e30f);
}

void Canvas::Plot(int x, int y, double z, TrgbColor color, bool depthTest) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t i = size_t(y) * width_ + x;
    if (depthTest) {
        // At equal depth the later pixel wins. Only opaque colours write the depth, so something
        // drawn later behind a transparent surface still appears.
        if (z < depth_[i]) return;
        if (((color >> 24) & 0xFF) == 0) depth_[i] = float(z);
    }
    pixels_[i] = Blend(pixels_[i], color);
}

void Canvas::Line(const PixelPoint& a, const PixelPoint& b, TrgbColor color, int width, bool depthTest) {
    double dx = b.x - a.x, dy = b.y - a.y;
    // One step for each pixel of the longer axis leaves no holes. At least one step makes a line
    // of zero length show as a dot, and the upper limit of 65536 bounds the work for end points
    // far outside.
    int steps = int(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
    steps = std::min(std::max(steps, 1), 1 << 16);
    // Every step draws a square block: width 1 gives a single pixel, width 3 gives half = 1 and 3
    // by 3 pixels.
    int half = std::max(width, 1) / 2;
    for (int i = 0; i <= steps; ++i) {
        double t = double(i) / steps;
        int x = int(std::floor(a.x + dx * t)), y = int(std::floor(a.y + dy * t));
        double z = a.z + (b.z - a.z) * t + 1e-4;  // lines win over the faces they lie on
        for (int ox = -half; ox <= (width > 1 ? half : 0); ++ox)
            for (int oy = -half; oy <= (width > 1 ? half : 0); ++oy)
                Plot(x + ox, y + oy, z, color, depthTest);
    }
}

void Canvas::Triangle(const PixelPoint& a, const PixelPoint& b, const PixelPoint& c, TrgbColor color,
                      bool depthTest) {
    // The bounding box is cut to the image before the loops, so a huge triangle costs no more than
    // the image has pixels.
    double minX = std::floor(std::min({a.x, b.x, c.x})), maxX = std::ceil(std::max({a.x, b.x, c.x}));
    double minY = std::floor(std::min({a.y, b.y, c.y})), maxY = std::ceil(std::max({a.y, b.y, c.y}));
    minX = std::max(minX, 0.0);
    minY = std::max(minY, 0.0);
    maxX = std::min(maxX, double(width_ - 1));
    maxY = std::min(maxY, double(height_ - 1));
    // Twice the signed area. Dividing the weights by it makes them positive inside for either
    // winding; a triangle seen edge-on would divide by almost zero and is dropped.
    double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(area) < 1e-12) return;
    for (int y = int(minY); y <= int(maxY); ++y) {
        for (int x = int(minX); x <= int(maxX); ++x) {
            double px = x + 0.5, py = y + 0.5;
            double w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
            double w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
            double w2 = 1.0 - w0 - w1;
            // A pixel centre exactly on an edge counts as inside, so triangles that share an edge
            // leave no gap there.
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            Plot(x, y, w0 * a.z + w1 * b.z + w2 * c.z, color, depthTest);
        }
    }
}

void Canvas::Polygon(const std::vector<PixelPoint>& points, TrgbColor color) {
    if (points.size() < 3) return;
    double minY = points[0].y, maxY = points[0].y;
    for (const auto& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(height_ - 1, int(std::ceil(maxY)));
    std::vector<double> xs;
    for (int y = y0; y <= y1; ++y) {
        double py = y + 0.5;
        xs.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const PixelPoint& p = points[i];
            const PixelPoint& q = points[(i + 1) % points.size()];
            // Each edge includes its upper end but not its lower one. A vertex on the scan line is
            // thus not counted twice by a passing outline, and horizontal edges never count, so
            // the crossings come in pairs.
            if ((p.y <= py && q.y > py) || (q.y <= py && p.y > py))
                xs.push_back(p.x + (py - p.y) / (q.y - p.y) * (q.x - p.x));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Takes the pixels whose centres lie between the crossings: 1.2 and 3.7 give pixels 1
            // to 3, with centres 1.5 to 3.5.
            int xa = std::max(0, int(std::ceil(xs[i] - 0.5))),
                xb = std::min(width_ - 1, int(std::floor(xs[i + 1] - 0.5)));
            for (int x = xa; x <= xb; ++x) Plot(x, y, 0, color, false);
        }
    }
}

void Canvas::Dot(double x, double y, int size, TrgbColor color) {
    int s = std::max(size, 1);
    // Centres the square on the point: size 3 at x = 5.5 starts at floor(4.5) = 4 and covers
    // pixels 4 to 6.
    int x0 = int(std::floor(x - s * 0.5 + 0.5)), y0 = int(std::floor(y - s * 0.5 + 0.5));
    for (int dy = 0; dy < s; ++dy)
        for (int dx = 0; dx < s; ++dx) Plot(x0 + dx, y0 + dy, 0, color, false);
}

void Canvas::Fill(int left, int top, int right, int bottom, TrgbColor color) {
    for (int y = std::max(0, top); y < std::min(height_, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(width_, right); ++x) Plot(x, y, 0, color, false);
}

uint32_t Canvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[size_t(y) * width_ + x];
}

int Canvas::CountDrawn() const {
    // Something drawn in exactly the background colour is not counted.
    return int(
        std::count_if(pixels_.begin(), pixels_.end(), [this](uint32_t p) { return p != background_; }));
}

bool Canvas::WritePng(const std::string& path) const {
    if (width_ <= 0 || height_ <= 0) return false;
    // On a little-endian machine 0xAABBGGRR lies in memory as R, G, B, A, the order the PNG writer
    // expects for 4 channels.
    return stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4) != 0;
}

}  // namespace velahost
