// The host's renderer and PNG encoder beside a floor written for this benchmark and measured in
// the same run: a plain span rasteriser (vertices projected once, float depth, primitives cut only
// by the front clipping plane, no culling, no transients) and a plain PNG encoder (rows unfiltered,
// zlib level 1). Both draw the same primitives: the mesh triangles with their shades, the filled
// shapes, the outline edges and the stroked curves of the model.
//
// Scenes: the sample building seen from its oblique view (1) and its camera view (2) at 400 x 300,
// 800 x 600 and 1600 x 1200; a generated terrain of 1 101 128 triangles seen over the whole of it
// and from eye height inside it at 400 x 300 and 800 x 600.
//
// Counters: "agree" is the share of pixels where the floor's picture and the renderer's are within
// 24 per channel (the two draw the same thing), "bytes" the PNG size.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Bspline.h"
#include "Host.h"
#include "Model.h"
#include "velahost/HostSession.h"
#include "velahost/XenView.h"

namespace {

using nlohmann::json;

// ---- the floor: what the benchmark draws with ----

struct FloorScene {
    std::vector<DPoint3d> vertices;
    // Indices into vertices. triangleColors has one entry per triangle at the same position, and
    // lineColors does the same for lines, so both must be appended together.
    std::vector<std::array<uint32_t, 3>> triangles;
    std::vector<uint32_t> triangleColors;  // 0xAABBGGRR
    std::vector<std::array<uint32_t, 2>> lines;
    std::vector<uint32_t> lineColors;
};

// Replaces the top byte by 0xFF and keeps the three colour channels: 0x80123456 becomes
// 0xFF123456.
uint32_t Opaque(TrgbColor c) {
    return (c & 0x00FFFFFFu) | 0xFF000000u;
}

// The model's primitives as the floor draws them.
FloorScene SceneOfModel() {
    FloorScene s;
    const velahost::Model& model = *velahost::Host::Get().model;
    // Appends the points and joins neighbours by lines. Four points give three lines, or four when
    // close is set, the last one running from point 3 back to point 0 through the modulo. An empty
    // list or a single open point gives no line.
    auto addLines = [&](const std::vector<DPoint3d>& pts, uint32_t color, bool close) {
        uint32_t base = uint32_t(s.vertices.size());
        s.vertices.insert(s.vertices.end(), pts.begin(), pts.end());
        size_t n = pts.size();
        for (size_t i = 0; i + 1 < n + (close ? 1 : 0); ++i) {
            s.lines.push_back({base + uint32_t(i), base + uint32_t((i + 1) % n)});
            s.lineColors.push_back(color);
        }
    };
    for (const velahost::Element& e : model.elements) {
        // A mesh without draw data has no shades to read, so it falls through to the stroked path
        // below.
        if (e.type == XEN_ELEM_MESH && e.draw) {
            // Taken before the points are inserted: the mesh's own indices start at 0 and need
            // this offset in the shared vertex list.
            uint32_t base = uint32_t(s.vertices.size());
            s.vertices.insert(s.vertices.end(), e.points.begin(), e.points.end());
            for (size_t t = 0; t < e.triangles.size(); ++t) {
                const velahost::Triangle& tri = e.triangles[t];
                s.triangles.push_back({base + tri.a, base + tri.b, base + tri.c});
                s.triangleColors.push_back(Opaque(e.draw->shades[t]));
            }
            uint32_t edge = Opaque(velahost::Shade(e.color, 0.3));
            for (const auto& [i, j] : e.draw->outline) {
                s.lines.push_back({base + i, base + j});
                s.lineColors.push_back(edge);
            }
            // A mesh is complete with its triangles and outline, so it must not be stroked as
            // well.
            continue;
        }
        if (e.type == XEN_ELEM_SHAPE && e.points.size() >= 3) {
            uint32_t base = uint32_t(s.vertices.size());
            s.vertices.insert(s.vertices.end(), e.points.begin(), e.points.end());
            // Fills the shape as a fan around its first point: five points give the triangles 0 1
            // 2, 0 2 3 and 0 3 4.
            for (size_t i = 1; i + 1 < e.points.size(); ++i) {
                s.triangles.push_back({base, base + uint32_t(i), base + uint32_t(i + 1)});
                s.triangleColors.push_back(Opaque(velahost::Shade(e.color, 0.6)));
            }
        }
        // Also reached by the shapes filled above, whose border is thus drawn in the full colour
        // over the fill.
        addLines(velahost::StrokeElement(e), Opaque(e.color), false);
    }
    return s;
}

// The view as the floor projects it, from the host's printed camera.
struct FloorCamera {
    // rows holds the view's x, y and z axes in model coordinates, with z pointing from the target
    // back to the eye. window is left, bottom, right, top, measured at targetDistance from the
    // eye. front and back are depths along the viewing direction.
    double eye[3], rows[3][3], window[4], front, back, targetDistance;
    bool perspective;
    int width, height;
};

// Builds an orthonormal view basis from eye, target and up. Eye and target must differ and up must
// not be parallel to the line between them, or a length below is zero and the axes are unusable.
FloorCamera CameraOf(int view, int width, int height) {
    json j = json::parse(velahost::CameraJson(view));
    FloorCamera c{};
    auto v = [&](const char* k, int i) { return j[k][i].get<double>(); };
    double z[3], x[3], y[3], up[3] = {v("up", 0), v("up", 1), v("up", 2)};
    for (int i = 0; i < 3; ++i) {
        c.eye[i] = v("eye", i);
        z[i] = c.eye[i] - v("target", i);
    }
    double len = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    c.targetDistance = len;
    for (double& k : z) k /= len;
    // x is up cross z. With the eye at (0, 0, 10), the target at the origin and up (0, 1, 0), z is
    // (0, 0, 1), x is (1, 0, 0) and y comes out as (0, 1, 0).
    x[0] = up[1] * z[2] - up[2] * z[1];
    x[1] = up[2] * z[0] - up[0] * z[2];
    x[2] = up[0] * z[1] - up[1] * z[0];
    // up need not be perpendicular to z, so the cross product can be shorter than 1 and is
    // normalised. y needs no such step, being the product of two perpendicular unit vectors.
    len = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double& k : x) k /= len;
    y[0] = z[1] * x[2] - z[2] * x[1];
    y[1] = z[2] * x[0] - z[0] * x[2];
    y[2] = z[0] * x[1] - z[1] * x[0];
    for (int i = 0; i < 3; ++i) c.rows[0][i] = x[i], c.rows[1][i] = y[i], c.rows[2][i] = z[i];
    for (int i = 0; i < 4; ++i) c.window[i] = j["window"][i].get<double>();
    c.front = j["front"].get<double>();
    c.back = j["back"].get<double>();
    c.perspective = j["cameraOn"].get<bool>();
    c.width = width;
    c.height = height;
    return c;
}

// A projected vertex: x and y in pixels with y downwards, z a depth that grows towards the viewer.
struct FloorVertex {
    float x, y, z;
    bool behind;  // nearer than the front clipping plane
};

// Draws a scene into a colour and a depth buffer. The buffers are members, so repeated draws of
// the same size reuse their memory.
class FloorRenderer {
  public:
    // Projects the whole vertex list first, then fills the triangles, then draws the lines. The
    // lines come last so that they meet a finished depth buffer and win ties against the surfaces
    // they lie on.
    void Draw(const FloorScene& s, const FloorCamera& c) {
        const size_t n = size_t(c.width) * c.height;
        // Pixels that no primitive covers keep this colour, and they count in Agreement like the
        // others.
        color_.assign(n, 0xFF203028u);
        // Starts farther away than any depth in view, because a larger z is nearer and the tests
        // below use >=.
        depth_.assign(n, -1e30f);
        eye_.resize(s.vertices.size());
        projected_.resize(s.vertices.size());
        camera_ = &c;
        // In perspective the limit stays above zero, since Project divides by the depth. Without
        // perspective it is so low that no vertex counts as behind and nothing is cut.
        nearest_ = c.perspective ? std::max(c.front, 1e-6) : -1e300;
        for (size_t i = 0; i < s.vertices.size(); ++i) {
            const DPoint3d& p = s.vertices[i];
            double d[3] = {p.x - c.eye[0], p.y - c.eye[1], p.z - c.eye[2]};
            for (int r = 0; r < 3; ++r)
                eye_[i][r] = c.rows[r][0] * d[0] + c.rows[r][1] * d[1] + c.rows[r][2] * d[2];
            // The z axis points backwards, so the sign is turned to give a depth that is positive
            // in front of the eye.
            eye_[i][2] = -eye_[i][2];
            projected_[i] = Project(eye_[i]);
        }
        for (size_t t = 0; t < s.triangles.size(); ++t) {
            const auto& tri = s.triangles[t];
            const FloorVertex &a = projected_[tri[0]], &b = projected_[tri[1]], &d = projected_[tri[2]];
            if (!a.behind && !b.behind && !d.behind) {
                Triangle(a, b, d, s.triangleColors[t], c.width, c.height);
                continue;
            }
            // Cut by the front plane: the part in front is a triangle or a quadrilateral.
            FloorVertex cut[4];
            // Number of corners collected in cut: 0 with all three behind, 3 with one in front, 4
            // with two in front, which is the most the array has to hold.
            int m = 0;
            for (int k = 0; k < 3; ++k) {
                const auto &p = eye_[tri[k]], &q = eye_[tri[(k + 1) % 3]];
                bool inP = p[2] >= nearest_, inQ = q[2] >= nearest_;
                if (inP) cut[m++] = projected_[tri[k]];
                // An edge that changes sides adds its crossing point. Depths 50 and 250 with the
                // limit at 100 give t = 50 / 200 = 0.25. The divisor cannot be zero, because the
                // ends lie on different sides. The cut is made in eye space, before the
                // perspective division.
                if (inP != inQ) cut[m++] = Project(Lerp(p, q, (nearest_ - p[2]) / (q[2] - p[2])));
            }
            // Splits the remaining polygon into a fan: four corners give 0 1 2 and 0 2 3, and
            // fewer than three give nothing.
            for (int k = 1; k + 1 < m; ++k)
                Triangle(cut[0], cut[k], cut[k + 1], s.triangleColors[t], c.width, c.height);
        }
        for (size_t l = 0; l < s.lines.size(); ++l) {
            uint32_t i = s.lines[l][0], j = s.lines[l][1];
            // Copies, because an end behind the plane is replaced for this line only; the shared
            // projected vertex must stay as it is for the others.
            FloorVertex a = projected_[i], b = projected_[j];
            if (a.behind && b.behind) continue;
            if (a.behind || b.behind) {
                // Interpolates from the unprojected ends, since the screen position of a vertex
                // behind the plane has no use.
                const auto &p = eye_[i], &q = eye_[j];
                (a.behind ? a : b) = Project(Lerp(p, q, (nearest_ - p[2]) / (q[2] - p[2])));
            }
            Line(a, b, s.lineColors[l], c.width, c.height);
        }
    }
    // The picture of the last Draw, row by row from the top; the next Draw overwrites it.
    const std::vector<uint32_t>& Pixels() const { return color_; }

  private:
    using Eye = std::array<double, 3>;  // x, y, depth in front of the eye
    static Eye Lerp(const Eye& p, const Eye& q, double t) {
        return {p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t, p[2] + (q[2] - p[2]) * t};
    }
    FloorVertex Project(const Eye& e) const {
        const FloorCamera& c = *camera_;
        // Scales a point to the plane of the window at the target's distance. With the target at
        // 10000 and a depth of 20000, f is 0.5, so x = 2000 counts as 1000. A depth of zero or
        // less takes 1.0, which avoids the division; in perspective such a vertex is marked behind
        // and gets cut.
        double f = c.perspective && e[2] > 0 ? c.targetDistance / e[2] : 1.0;
        double sx = c.width / (c.window[2] - c.window[0]), sy = c.height / (c.window[3] - c.window[1]);
        // A window from -5000 to 5000 on 400 pixels has sx = 0.04, so a scaled x of 1000 lands at
        // pixel 240. y is subtracted from the height because window y points up and rows count
        // down. z is 1 at the front plane and 0 at the back plane.
        return {float((e[0] * f - c.window[0]) * sx), float(c.height - (e[1] * f - c.window[1]) * sy),
                float((c.back - e[2]) / (c.back - c.front)), e[2] < nearest_};
    }
    // Rows between the top and bottom vertex; on each, the span between the two edges it crosses.
    void Triangle(FloorVertex a, FloorVertex b, FloorVertex c, uint32_t color, int w, int h) {
        // Three swaps sort the corners by y, so a is the top one, b the middle and c the bottom.
        if (a.y > b.y) std::swap(a, b);
        if (b.y > c.y) std::swap(b, c);
        if (a.y > b.y) std::swap(a, b);
        // Twice the signed area. Returning on zero protects the two gradients, and also the
        // division by c.y - a.y below: if top and bottom shared a row coordinate, all three
        // corners would and the area would be zero.
        float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(area) < 1e-12f) return;
        // The depth is a plane over the picture; these are its changes per pixel to the right and
        // per row down.
        float dzdx = ((b.z - a.z) * (c.y - a.y) - (c.z - a.z) * (b.y - a.y)) / area;
        float dzdy = ((c.z - a.z) * (b.x - a.x) - (b.z - a.z) * (c.x - a.x)) / area;
        // Takes the rows whose centre, y + 0.5, lies in the triangle. From 10.2 to 12.5 that is
        // rows 10 to 12, with centres 10.5, 11.5 and 12.5. Both limits are then clamped to the
        // picture.
        int y0 = std::max(0, int(std::ceil(a.y - 0.5f))), y1 = std::min(h - 1, int(std::floor(c.y - 0.5f)));
        for (int y = y0; y <= y1; ++y) {
            float py = y + 0.5f;
            // xl lies on the long edge from a to c. xr lies on a to b above the middle corner and
            // on b to c from there on; the 1e-20f covers a flat bottom, where b and c share the
            // same y.
            float xl = a.x + (c.x - a.x) * (py - a.y) / (c.y - a.y);
            float xr = py < b.y ? a.x + (b.x - a.x) * (py - a.y) / (b.y - a.y)
                                : b.x + (c.x - b.x) * (py - b.y) / std::max(c.y - b.y, 1e-20f);
            // The middle corner may lie on either side of the long edge.
            if (xl > xr) std::swap(xl, xr);
            int x0 = std::max(0, int(std::ceil(xl - 0.5f))), x1 = std::min(w - 1, int(std::floor(xr - 0.5f)));
            // Evaluated at the centre of the first pixel after clamping, so a span that begins
            // left of the picture still starts with the right depth.
            float z = a.z + dzdx * (x0 + 0.5f - a.x) + dzdy * (py - a.y);
            uint32_t* row = color_.data() + size_t(y) * w;
            float* zrow = depth_.data() + size_t(y) * w;
            // With >= a later triangle of equal depth replaces the earlier one. z has to advance
            // for hidden pixels too, so it is stepped in the loop header.
            for (int x = x0; x <= x1; ++x, z += dzdx)
                if (z >= zrow[x]) zrow[x] = z, row[x] = color;
        }
    }
    void Line(const FloorVertex& a, const FloorVertex& b, uint32_t color, int w, int h) {
        float dx = b.x - a.x, dy = b.y - a.y;
        // One step per pixel along the longer direction: (10, 10) to (14, 12) takes 4 steps of 1
        // and 0.5, hence 5 samples. The minimum of 1 avoids dividing by zero for a point, and the
        // cap of 65536 bounds the work for a line that reaches far outside the picture.
        int steps = std::min(1 << 16, std::max(1, int(std::ceil(std::max(std::fabs(dx), std::fabs(dy))))));
        float sx = dx / steps, sy = dy / steps, sz = (b.z - a.z) / steps;
        // The small addition lifts the line in front of the surface it lies on, which would
        // otherwise hide parts of it through rounding.
        float x = a.x, y = a.y, z = a.z + 1e-4f;
        for (int i = 0; i <= steps; ++i, x += sx, y += sy, z += sz) {
            int px = int(std::floor(x)), py = int(std::floor(y));
            // Clips sample by sample; the walk goes on, because the line may enter the picture
            // later.
            if (px < 0 || py < 0 || px >= w || py >= h) continue;
            size_t k = size_t(py) * w + px;
            if (z >= depth_[k]) depth_[k] = z, color_[k] = color;
        }
    }
    // Set by Draw for Project and not owned; it is meaningful only while that Draw runs, as the
    // caller's camera may be gone afterwards.
    const FloorCamera* camera_ = nullptr;
    double nearest_ = 0;
    // eye_ and projected_ run parallel to the scene's vertices, so one index reaches both; eye_ is
    // kept for the cuts.
    std::vector<Eye> eye_;
    std::vector<FloorVertex> projected_;
    std::vector<uint32_t> color_;
    std::vector<float> depth_;
};

// A PNG of RGB rows without filters, compressed by zlib at level 1.
class FloorEncoder {
  public:
    // Returns the size of the finished PNG, which stays in png_. The buffers keep their memory
    // between calls.
    size_t Encode(const uint32_t* pixels, int width, int height) {
        // Each row is one filter byte, 0 for none, followed by three bytes per pixel: 400 x 300
        // needs 1201 * 300 = 360300 bytes.
        raw_.resize((size_t(width) * 3 + 1) * height);
        uint8_t* out = raw_.data();
        for (int y = 0; y < height; ++y) {
            *out++ = 0;
            for (int x = 0; x < width; ++x, out += 3) {
                uint32_t p = pixels[size_t(y) * width + x];
                // Red is the lowest byte of a pixel, so this writes R, G, B and leaves the alpha
                // out.
                out[0] = uint8_t(p), out[1] = uint8_t(p >> 8), out[2] = uint8_t(p >> 16);
            }
        }
        // The upper bound for the compressed size, so the output cannot run out of room. compress2
        // then replaces size by the real length, and only that many bytes go into the IDAT chunk.
        uLongf size = compressBound(uLong(raw_.size()));
        zlib_.resize(size);
        compress2(zlib_.data(), &size, raw_.data(), uLong(raw_.size()), 1);
        png_.clear();
        static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        png_.insert(png_.end(), signature, signature + 8);
        // Width and height with the high byte first, then 8 bits per channel, colour type 2 for
        // RGB, and zeros for the standard compression and filter methods and no interlacing.
        uint8_t ihdr[13] = {uint8_t(width >> 24),
                            uint8_t(width >> 16),
                            uint8_t(width >> 8),
                            uint8_t(width),
                            uint8_t(height >> 24),
                            uint8_t(height >> 16),
                            uint8_t(height >> 8),
                            uint8_t(height),
                            8,
                            2,
                            0,
                            0,
                            0};
        Chunk("IHDR", ihdr, 13);
        Chunk("IDAT", zlib_.data(), size);
        Chunk("IEND", nullptr, 0);
        return png_.size();
    }

  private:
    void Be32(uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) png_.push_back(uint8_t(v >> s));
    }
    // Writes length, type, data and checksum. The length counts the data alone, while the CRC
    // covers the type as well, which is why start is taken after the length and n + 4 bytes are
    // summed.
    void Chunk(const char* type, const uint8_t* data, size_t n) {
        Be32(uint32_t(n));
        size_t start = png_.size();
        png_.insert(png_.end(), type, type + 4);
        if (n) png_.insert(png_.end(), data, data + n);
        Be32(uint32_t(crc32(0, png_.data() + start, uInt(n + 4))));
    }
    std::vector<uint8_t> raw_, zlib_, png_;
};

// ---- scenes ----

// The sample building with every view of the given size (the window keeps its width; its height
// follows the aspect, which stays 4:3).
// The width of the views of the scene loaded now, -1 when it is not loaded.
int buildingLoaded = -1, terrainLoaded = -1;

// Makes the next LoadTerrain build the model again. Needed wherever the session is reset or
// replaced, because the terrain is gone then while its mark would still say it is loaded.
void ForgetTerrain() {
    terrainLoaded = -1;
}

void LoadBuilding(int width, int height) {
    int& loaded = buildingLoaded;
    ForgetTerrain();
    // Only the width is compared, so two sizes of equal width and different height would share one
    // scene; the sizes registered below have distinct widths.
    if (loaded == width) return;
    std::string source = std::string(NAVLENS_SCENE_DIR) + "/building.json";
    std::ifstream in(source);
    json scene = json::parse(in);
    for (json& v : scene["views"]) {
        int i = v["view"].get<int>();
        // Places four views per row without overlap. At 400 x 300, view 5 is in column 1, row 1,
        // so left is 420 and top is 340.
        int left = 10 + (i % 4) * (width + 10), top = 10 + (i / 4) * (height + 30);
        v["rect"] = {left, top, left + width, top + height};
    }
    for (json& e : scene["elements"])
        if (e.value("type", "") == "obj")
            e["file"] = std::string(NAVLENS_SCENE_DIR) + "/" + e["file"].get<std::string>();
    auto path = std::filesystem::temp_directory_path() / ("render-bench-" + std::to_string(width) + ".json");
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // LoadScene opens it.
    std::ofstream(path) << scene.dump();
    velahost::ResetSession();
    std::string error;
    if (velahost::LoadScene(path.string(), &error) != XEN_SUCCESS) std::abort();
    std::filesystem::remove(path);
    // Set only after a successful load; a failure has ended the program above.
    loaded = width;
}

// A wavy terrain of 742 x 742 cells of 1 m (1 101 128 triangles) in views 0 (over the whole of
// it) and 1 (from eye height, looking along it); 60 degree lenses.
constexpr int kTerrainSide = 742;

void LoadTerrain(int width, int height) {
    int& loaded = terrainLoaded;
    // The reset below also discards the building, so its mark must go too, or LoadBuilding would
    // return early with the terrain still in the session.
    buildingLoaded = -1;
    if (loaded == width) return;
    velahost::ResetSession();
    velahost::CreateEmptyModel(1000.0, true, true);
    const int n = kTerrainSide;
    std::vector<DPoint3d> v;
    std::vector<uint32_t> idx;
    v.reserve(size_t(n + 1) * (n + 1));
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            v.push_back({x * 1000.0, y * 1000.0, 3000.0 * std::sin(x * 0.05) * std::cos(y * 0.07)});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The four corners of a cell in a grid of n + 1 = 743 vertices per row. Cell x = 1, y
            // = 1 has a = 744, b = 745, c = 1487 and d = 1488. The triangles a b d and a d c share
            // the diagonal and run the same way round.
            uint32_t a = uint32_t(y * (n + 1) + x), b = a + 1, c = a + uint32_t(n + 1), d = c + 1;
            idx.insert(idx.end(), {a, b, d, a, d, c});
        }
    velahost::AddTriangleMesh(v, idx, "terrain");
    velahost::Host& host = velahost::Host::Get();
    // The middle of the terrain in design units: 742 cells of 1000 units, so 371000.
    const double mid = n * 500.0;
    struct Aim {
        DPoint3d eye, target;
    } aims[2] = {{{-200000, -200000, 400000}, {mid, mid, 0}}, {{20000, 20000, 5000}, {mid, mid, 2000}}};
    for (int view = 0; view < 2; ++view) {
        host.views[view].model.rect = {10 + view * (width + 10), 10, 10 + view * (width + 10) + width,
                                       10 + height};
        DVec3d up{0, 0, 1};
        double dist =
            std::hypot(aims[view].target.x - aims[view].eye.x, aims[view].target.y - aims[view].eye.y,
                       aims[view].target.z - aims[view].eye.z);
        // Half the window's width at the target's distance for a 60 degree lens, hence the tangent
        // of 30 degrees. The height follows the picture's aspect: 400 x 300 gives hh = 0.75 * hw.
        double hw = dist * std::tan(M_PI / 6), hh = hw * height / width;
        DRange2d window{{-hw, -hh}, {hw, hh}};
        double front = 100, back = 3e6;
        xenView_setDisplayControl(XEN_DISPLAY_CAMERA, view, 1);
        xenView_setCameraParameters(&aims[view].eye, &aims[view].target, &up, nullptr, nullptr, &window,
                                    &front, &back, view);
    }
    loaded = width;
}

// Returns the floor's copy of the scene in the session, built once per key. It reads the host, so
// Load must have run before with the same terrain flag.
const FloorScene& Floor(bool terrain) {
    static std::map<std::pair<bool, int>, std::unique_ptr<FloorScene>> cache;
    // The right edge of view 0 stands for the width; in the terrain a 400 pixel view starts at 10
    // and gives 410.
    auto key = std::make_pair(terrain, velahost::Host::Get().views[0].model.rect.right);
    auto& slot = cache[key];
    if (!slot) slot = std::make_unique<FloorScene>(SceneOfModel());
    return *slot;
}

// Takes the pixel count from b, so a must have at least as many pixels and b must not be empty.
double Agreement(const uint32_t* a, const std::vector<uint32_t>& b) {
    size_t same = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        bool near = true;
        // Checks the three colour bytes and ignores the alpha byte. 0x20 against 0x30 differs by
        // 16 and agrees; against 0x40 it differs by 32 and does not.
        for (int s = 0; s < 24 && near; s += 8)
            near = std::abs(int((a[i] >> s) & 0xFF) - int((b[i] >> s) & 0xFF)) <= 24;
        same += near;
    }
    return double(same) / double(b.size());
}

// ---- benchmarks: args view, width, height ----

void Load(const benchmark::State& state, bool terrain) {
    // Argument 0 is the view and is read by the callers. Loading happens before the timed loop and
    // costs nothing when the scene of this width is already there.
    int w = int(state.range(1)), h = int(state.range(2));
    if (terrain)
        LoadTerrain(w, h);
    else
        LoadBuilding(w, h);
}

void Render(benchmark::State& state, bool terrain) {
    Load(state, terrain);
    int view = int(state.range(0));
    for (auto _ : state) velahost::RenderViewNow(view);
    const uint32_t* pixels;
    int w, h;
    // Gives a pointer to the host's last picture of this view and its size, which the floor then
    // uses for its own picture.
    velahost::LastPicture(view, &pixels, &w, &h);
    FloorRenderer floor;
    // The floor draws once, after the timed loop, only to compute the agreement.
    floor.Draw(Floor(terrain), CameraOf(view, w, h));
    state.counters["agree"] = Agreement(pixels, floor.Pixels());
}

void FloorRender(benchmark::State& state, bool terrain) {
    Load(state, terrain);
    int view = int(state.range(0));
    // Scene and camera are prepared outside the loop, so the time covers projection and drawing
    // alone.
    const FloorScene& scene = Floor(terrain);
    FloorCamera camera = CameraOf(view, int(state.range(1)), int(state.range(2)));
    FloorRenderer floor;
    for (auto _ : state) {
        floor.Draw(scene, camera);
        benchmark::DoNotOptimize(floor.Pixels().data());
    }
}

void Encode(benchmark::State& state) {
    Load(state, false);
    int view = int(state.range(0));
    // Encoding needs a finished picture, so the view is rendered once, untimed.
    velahost::RenderViewNow(view);
    std::string png;
    for (auto _ : state) velahost::EncodeLastPicture(view, &png);
    state.counters["bytes"] = double(png.size());
}

void FloorEncode(benchmark::State& state) {
    Load(state, false);
    int view = int(state.range(0));
    velahost::RenderViewNow(view);
    const uint32_t* pixels;
    int w, h;
    velahost::LastPicture(view, &pixels, &w, &h);
    FloorEncoder encoder;
    size_t size = 0;
    // Works on the host's own picture, so both encoders compress the same pixels and their byte
    // counts can be compared.
    for (auto _ : state) size = encoder.Encode(pixels, w, h);
    state.counters["bytes"] = double(size);
}

void BM_BuildingRender(benchmark::State& state) {
    Render(state, false);
}
void BM_BuildingFloorRender(benchmark::State& state) {
    FloorRender(state, false);
}
void BM_BuildingEncode(benchmark::State& state) {
    Encode(state);
}
void BM_BuildingFloorEncode(benchmark::State& state) {
    FloorEncode(state);
}
void BM_TerrainRender(benchmark::State& state) {
    Render(state, true);
}
void BM_TerrainFloorRender(benchmark::State& state) {
    FloorRender(state, true);
}

// What adding the 1.1 M-triangle mesh costs the renderer: its shades, outline edges and box.
void BM_TerrainDrawData(benchmark::State& state) {
    LoadTerrain(400, 300);
    // The mesh just added is the last element. The reference holds only while this session's model
    // stays in place.
    const velahost::Element& terrain = velahost::Host::Get().model->elements.back();
    size_t outline = 0;
    for (auto _ : state) outline = velahost::BuildMeshDrawData(terrain)->outline.size();
    state.counters["outline"] = double(outline);
}
BENCHMARK(BM_TerrainDrawData)->Unit(benchmark::kMillisecond);

// The first frame of a freshly loaded terrain: nothing is left to build on the first draw.
void BM_TerrainFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // The previous pass forgot the terrain, so this builds it anew, with the timer stopped.
        LoadTerrain(400, 300);
        state.ResumeTiming();
        velahost::RenderViewNow(0);
        state.PauseTiming();
        velahost::ResetSession();
        // Goes with the reset: without it the next LoadTerrain would see a width of 400 and return
        // early, and the frame would be drawn from an empty session.
        ForgetTerrain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TerrainFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// Two views at three sizes give six runs per benchmark. The order of the arguments must match what
// Load and the benchmarks read: view, width, height.
void BuildingSizes(benchmark::internal::Benchmark* b) {
    for (int view : {1, 2})
        for (auto [w, h] : {std::pair{400, 300}, std::pair{800, 600}, std::pair{1600, 1200}})
            b->Args({view, w, h});
    b->ArgNames({"view", "w", "h"})->Unit(benchmark::kMillisecond);
}
// Uses views 0 and 1, the two that LoadTerrain sets up, at two sizes: four runs per benchmark.
void TerrainSizes(benchmark::internal::Benchmark* b) {
    for (int view : {0, 1})
        for (auto [w, h] : {std::pair{400, 300}, std::pair{800, 600}}) b->Args({view, w, h});
    b->ArgNames({"view", "w", "h"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_BuildingRender)->Apply(BuildingSizes);
BENCHMARK(BM_BuildingFloorRender)->Apply(BuildingSizes);
BENCHMARK(BM_BuildingEncode)->Apply(BuildingSizes);
BENCHMARK(BM_BuildingFloorEncode)->Apply(BuildingSizes);
BENCHMARK(BM_TerrainRender)->Apply(TerrainSizes);
BENCHMARK(BM_TerrainFloorRender)->Apply(TerrainSizes);

}  // namespace

BENCHMARK_MAIN();
