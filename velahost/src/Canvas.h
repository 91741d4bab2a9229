// A software-rendered RGBA image with a depth buffer: the picture of one view.
// Not thread-safe.
#pragma once

#include <string>
#include <vector>

#include "velahost/XenTypes.h"

namespace velahost {

// A pixel-space vertex: x, y in pixels (y down), z depth 0 (back) .. 1 (front).
struct PixelPoint {
    double x, y, z;
};

class Canvas {
  public:
    void Resize(int width, int height);
    void Clear(TrgbColor background);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Colours are 0xTTBBGGRR; transparency 0 opaque .. 255 invisible. With depthTest the pixel is
    // drawn only when nearer than what is there (and then sets the depth).
    // Any ends are accepted: what lies off the canvas is clipped, and shapes with a point that is
    // not a finite number draw nothing (so for the calls below).
    void Line(const PixelPoint& a, const PixelPoint& b, TrgbColor color, int width, bool depthTest);
    // A triangle filled by spans: the pixels whose centres lie inside it or on its edges, with the
    // depth interpolated over the triangle's plane.
    void Triangle(const PixelPoint& a, const PixelPoint& b, const PixelPoint& c, TrgbColor color,
                  bool depthTest);
    // A polygon of n points filled by the even-odd rule (no depth).
    void Polygon(const PixelPoint* points, int n, TrgbColor color);
    void Dot(double x, double y, int size, TrgbColor color);
    // Fills the pixels left <= x < right, top <= y < bottom (no depth).
    void Fill(int left, int top, int right, int bottom, TrgbColor color);
    // One pixel (no depth).
    void Point(int x, int y, TrgbColor color) { Plot(x, y, 0, color, false); }
    // (x, y) lies on the canvas or within margin pixels of it (false for NaN).
    bool Near(double x, double y, double margin) const;
    // Pixel at (x, y) as 0xAABBGGRR (alpha 255), 0 outside.
    uint32_t Pixel(int x, int y) const;
    // Number of pixels that differ from the background since the last Clear.
    int CountDrawn() const;
    // The pixels, rows top first, 0xAABBGGRR.
    const uint32_t* Pixels() const { return pixels_.data(); }
    // The picture as a PNG file (replacing the file: a new file renamed over it), or into *png.
    bool WritePng(const std::string& path) const;
    bool EncodePng(std::string* png) const;

  private:
    void Plot(int x, int y, double z, TrgbColor color, bool depthTest);
    int width_ = 0, height_ = 0;
    TrgbColor background_ = 0;
    std::vector<uint32_t> pixels_;
    std::vector<float> depth_;
    std::vector<double> crossings_;  // reused by Polygon
};

}  // namespace velahost
