/*
 * Builds the host's model and views from a scene file or from direct calls, and gives out pictures
 * and camera data from the views. LoadScene assembles a model aside, from JSON elements and the
 * OBJ meshes they name, indexes it, and then swaps it into the shared Host before it resets and
 * aims the views. The other functions look up a view in the Host by number. Snapshot and
 * RenderViewNow draw before they return, while LastPicture, EncodeLastPicture and PixelAt read the
 * canvas as it stands, so a view has to be drawn before they are of use.
 */
#include "Scene.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "FileAccess.h"
#include "Host.h"
#include "LocateIndex.h"
#include "PngEncoder.h"
#include "Render.h"
#include "ViewportImpl.h"
#include "velahost/HostSession.h"
#include "velahost/XenGeometry.h"
#include "velahost/XenView.h"

namespace velahost {

using nlohmann::json;

// Points and triangles are appended, so mesh should come in empty, and on false it may be partly
// filled. Records other than v and f are skipped.
bool LoadObj(const std::string& path, double scale, const DPoint3d& offset, Element* mesh,
             std::string* error) {
    std::string text, why;
    ReadResult read = ReadRegularFile(path, kMaxMeshFileBytes, &text, &why);
    if (read != ReadResult::kRead) {
        if (error) *error = read == ReadResult::kMissing ? "cannot open " + path : why;
        return false;
    }
    std::istringstream in(text);
    mesh->type = XEN_ELEM_MESH;
    mesh->closed = true;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ss(line);
        std::string tag;
        ss >> tag;
        if (tag == "v") {
            double x = 0, y = 0, z = 0;
            ss >> x >> y >> z;
            mesh->points.push_back({x * scale + offset.x, y * scale + offset.y, z * scale + offset.z});
        } else if (tag == "f") {
            std::vector<long> idx;
            std::string tok;
            while (ss >> tok) {
                // strtol stops at the first slash, so "7/2/5" gives vertex 7 and drops the texture
                // and normal numbers.
                long i = std::strtol(tok.c_str(), nullptr, 10);
                // A negative number counts back from the last vertex read so far: with 10 points,
                // -1 becomes 10, which the next line turns into the zero-based index 9.
                if (i < 0) i = long(mesh->points.size()) + i + 1;
                idx.push_back(i - 1);
            }
            // Each triangle shares the first corner: corners a b c d give (a, b, c) and (a, c, d).
            // A face with fewer than three corners gives none.
            for (size_t k = 1; k + 1 < idx.size(); ++k) {
                // Must come before the cast, which would turn -1 (from vertex number 0 or a token
                // that is not a number) into a huge unsigned index and fail the whole file below.
                if (idx[0] < 0 || idx[k] < 0 || idx[k + 1] < 0) continue;
                mesh->triangles.push_back({uint32_t(idx[0]), uint32_t(idx[k]), uint32_t(idx[k + 1])});
            }
        }
    }
    // Checked after the whole file is read, since a face may name a vertex that is defined further
    // down.
    for (const Triangle& t : mesh->triangles)
        if (t.a >= mesh->points.size() || t.b >= mesh->points.size() || t.c >= mesh->points.size()) {
            if (error) *error = "face index out of range in " + path;
            return false;
        }
    return true;
}

namespace {

// at() throws when the array is too short, and LoadScene's catch reports it as a bad scene.
DPoint3d P(const json& j) {
    return {j.at(0).get<double>(), j.at(1).get<double>(), j.at(2).get<double>()};
}

// Swaps red and blue and leaves green in place: "#102030" becomes 0x00302010. Text that is not
// exactly '#' and six more characters falls back to light grey.
uint32_t Colour(const json& e) {
    std::string s = e.value("color", "#c0c0c0");
    if (s.size() != 7 || s[0] != '#') return 0x00C0C0C0;
    unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
    return uint32_t(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
}

// The bits of the corner number choose the coordinates: bit 0 for x, bit 1 for y, bit 2 for z, so
// corner 5 is (hi.x, lo.y, hi.z).
Element Box(const DPoint3d& lo, const DPoint3d& hi) {
    Element e;
    e.type = XEN_ELEM_MESH;
    e.closed = true;
    for (int i = 0; i < 8; ++i)
        e.points.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    // With lo below hi on every axis, the corners of each face run counter-clockwise seen from
    // outside, so the normals point outward. Keep that order when changing the table.
    const uint32_t f[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                              {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto& q : f) {
        e.triangles.push_back({q[0], q[1], q[2]});
        e.triangles.push_back({q[0], q[2], q[3]});
    }
    return e;
}

// Writes to *error without a null test, so the caller must pass a string. The element joins the
// model only after its branch has succeeded; a missing required key throws instead of returning
// false.
bool AddElement(Model& m, const json& e, const std::filesystem::path& dir, std::string* error) {
    std::string type = e.value("type", "");
    Element el;
    el.name = e.value("name", "");
    el.color = Colour(e);
    if (type == "lineString" || type == "shape") {
        el.type = type == "shape" ? XEN_ELEM_SHAPE : XEN_ELEM_LINESTRING;
        el.closed = type == "shape";
        for (auto& p : e.at("points")) el.points.push_back(P(p));
        if (el.points.size() < (type == "shape" ? 3u : 2u)) {
            *error = "too few points in " + type;
            return false;
        }
    } else if (type == "arc") {
        el.type = XEN_ELEM_ARC;
        // The file gives angles in degrees and the element keeps radians. Without "start" and
        // "sweep" the arc is a full turn from 0.
        el.arc = {P(e.at("center")),
                  {},
                  {},
                  e.value("start", 0.0) * M_PI / 180,
                  e.value("sweep", 360.0) * M_PI / 180};
        DPoint3d v0 = P(e.at("vector0")), v90 = P(e.at("vector90"));
        el.arc.vector0 = {v0.x, v0.y, v0.z};
        el.arc.vector90 = {v90.x, v90.y, v90.z};
        // A full turn in either direction counts as closed; the tolerance absorbs the rounding of
        // the conversion to radians.
        el.closed = std::fabs(std::fabs(el.arc.sweep) - 2 * M_PI) < 1e-9;
    } else if (type == "bspline") {
        el.type = XEN_ELEM_BSPLINE;
        el.order = e.value("order", 4);
        for (auto& p : e.at("poles")) el.points.push_back(P(p));
        el.closed = e.value("closed", false);
        if (e.contains("knots")) el.knots = e["knots"].get<std::vector<double>>();
        // A B-spline needs at least as many poles as its order, so the default order 4 needs four.
        if (el.order < 2 || int(el.points.size()) < el.order) {
            *error = "bad bspline";
            return false;
        }
    } else if (type == "box") {
        Element b = Box(P(e.at("min")), P(e.at("max")));
        b.name = el.name;
        b.color = el.color;
        // Box returns a new element with neither name nor colour, hence the two copies before it
        // replaces el.
        el = std::move(b);
    } else if (type == "obj") {
        DPoint3d off = e.contains("offset") ? P(e["offset"]) : DPoint3d{0, 0, 0};
        std::string name = el.name;
        uint32_t col = el.color;
        // The file name is taken relative to the scene file's directory; an absolute one replaces
        // dir.
        if (!LoadObj((dir / e.value("file", "")).string(), e.value("scale", 1.0), off, &el, error))
            return false;
        el.name = name;
        el.color = col;
    } else {
        *error = "unknown element type '" + type + "'";
        return false;
    }
    m.Add(std::move(el));
    return true;
}

// Order matters here: the rectangle gives the aspect ratio, and aiming comes before the target
// distance is read, because that distance scales the window and the default clip planes.
void SetupView(int i, const json& j) {
    View& v = Host::Get().views[i];
    v.active = j.value("active", true);
    v.window.visible = v.active;
    if (j.contains("rect")) {
        auto r = j["rect"];
        v.model.rect = {r.at(0).get<int>(), r.at(1).get<int>(), r.at(2).get<int>(), r.at(3).get<int>()};
    }
    DPoint3d eye = P(j.at("eye")), target = P(j.at("target"));
    DPoint3d up = j.contains("up") ? P(j["up"]) : DPoint3d{0, 0, 1};
    v.model.Aim(eye, target, {up.x, up.y, up.z});
    double dist = v.model.TargetDistance();
    // The lower bound of 1 avoids dividing by zero when the rectangle has no height.
    double aspect =
        double(v.model.rect.right - v.model.rect.left) / std::max(1, v.model.rect.bottom - v.model.rect.top);
    // Half the window width at the target distance. Dividing by 360 takes half the lens angle in
    // radians: 60 degrees at distance 10 gives 10 * tan(30 degrees), about 5.77.
    double hw;
    bool camera = j.value("camera", false);
    if (j.contains("width"))
        hw = j["width"].get<double>() * 0.5;
    else
        hw = dist * std::tan(j.value("lensAngle", 60.0) * M_PI / 360);
    v.model.camera.window = {{-hw, -hw / aspect}, {hw, hw / aspect}};
    // Worked back from the half width so that the angle also fits a given "width": width 20 at
    // distance 10 gives 2 * atan(10 / 10), which is 90 degrees, whatever "lensAngle" says.
    v.model.camera.lensAngle = 2 * std::atan2(hw, dist);
    v.model.camera.front = j.value("front", camera ? dist * 0.01 : 0.0);
    v.model.camera.back = j.value("back", dist * 3);
    v.model.activeDistance = dist;
    xenView_setDisplayControl(XEN_DISPLAY_CAMERA, i, camera ? 1 : 0);
}

}  // namespace

void CreateEmptyModel(double uorPerMeter, bool metric, bool is3d) {
    Host& h = Host::Get();
    h.model = std::make_unique<Model>(uorPerMeter, metric, is3d);
    h.ResetViews();
}

// Returns 0 without touching the model when there is no model, the index count is not a multiple
// of three or an index is out of range. The new mesh is indexed at once, so the next locate does
// not have to do it.
uint32_t AddTriangleMesh(const std::vector<DPoint3d>& vertices, const std::vector<uint32_t>& indices,
                         const std::string& name) {
    Host& h = Host::Get();
    if (!h.model || indices.size() % 3) return 0;
    Element e;
    e.type = XEN_ELEM_MESH;
    e.closed = true;
    e.name = name;
    e.points = vertices;
    for (size_t i = 0; i < indices.size(); i += 3) {
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() ||
            indices[i + 2] >= vertices.size())
            return 0;
        e.triangles.push_back({indices[i], indices[i + 1], indices[i + 2]});
    }
    const ElementId id = h.model->Add(std::move(e));
    h.model->IndexNewElements();
    return id;
}

int LocateIndexBuilds() {
    return LocateIndex::BuildCount();
}

// Errors up to the swap leave the current model and views alone. A bad view entry throws after the
// swap, so XEN_ERROR then comes with the new model already in place.
StatusInt LoadScene(const std::string& path, std::string* error) {
    std::string text, err;
    ReadResult read = ReadRegularFile(path, kMaxTextFileBytes, &text, &err);
    if (read != ReadResult::kRead) {
        if (error) *error = read == ReadResult::kMissing ? "cannot open " + path : err;
        return XEN_ERROR;
    }
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "not a scene file: " + path;
        return XEN_ERROR;
    }
    try {
        auto units = j.value("units", json::object());
        auto m = std::make_unique<Model>(units.value("uorPerMeter", 1000.0), units.value("metric", true),
                                         j.value("is3d", true));
        std::filesystem::path dir = std::filesystem::path(path).parent_path();
        for (auto& e : j.value("elements", json::array()))
            if (!AddElement(*m, e, dir, &err)) {
                if (error) *error = err;
                return XEN_ERROR;
            }
        m->IndexNewElements();  // while loading, not on the first locate
        Host& h = Host::Get();
        h.model = std::move(m);
        h.ResetViews();
        for (auto& v : j.value("views", json::array())) {
            // An entry without a number gets -1 and is skipped, like one beyond the last view.
            int i = v.value("view", -1);
            if (i >= 0 && i < XEN_MAX_VIEWS) SetupView(i, v);
        }
    } catch (const std::exception& e) {
        if (error) *error = std::string("bad scene ") + path + ": " + e.what();
        return XEN_ERROR;
    }
    return XEN_SUCCESS;
}

// Gives "{}" when there is no such active view. The lens angle goes out in degrees, the unit
// SetupView reads, and "window" lists low x, low y, high x, high y.
std::string CameraJson(int view) {
    View* v = Host::Get().GetActiveView(view);
    if (!v) return "{}";
    const ViewCamera& c = v->model.camera;
    DPoint3d origin;
    DVec3d delta;
    v->model.Box(&origin, &delta, nullptr);
    auto pt = [](double x, double y, double z) { return json::array({x, y, z}); };
    json j = {{"view", view},
              {"cameraOn", v->model.cameraOn},
              {"eye", pt(c.eye.x, c.eye.y, c.eye.z)},
              {"target", pt(c.target.x, c.target.y, c.target.z)},
              {"up", pt(c.up.x, c.up.y, c.up.z)},
              {"lensAngle", c.lensAngle * 180 / M_PI},
              {"front", c.front},
              {"back", c.back},
              {"window", json::array({c.window.low.x, c.window.low.y, c.window.high.x, c.window.high.y})},
              {"origin", pt(origin.x, origin.y, origin.z)},
              {"delta", pt(delta.x, delta.y, delta.z)}};
    return j.dump();
}

StatusInt Snapshot(int view, const std::string& pngPath) {
    View* v = Host::Get().GetActiveView(view);
    if (!v) return XEN_ERROR;
    RenderView(*v->viewport);
    return v->viewport->GetCanvas().WritePng(pngPath) ? XEN_SUCCESS : XEN_ERROR;
}

StatusInt SetViewSize(int width, int height) {
    if (width < 16 || height < 16 || width > 4096 || height > 4096) return XEN_ERROR;
    Host& h = Host::Get();
    for (int i = 0; i < XEN_MAX_VIEWS; ++i) {
        View& v = h.views[i];
        // Four views to a row, 10 pixels apart across and 30 down. At 400 by 300, view 5 sits in
        // column 1 of row 1: left 10 + 410 = 420, top 10 + 330 = 340.
        int left = 10 + (i % 4) * (width + 10), top = 10 + (i / 4) * (height + 30);
        v.model.rect = {left, top, left + width, top + height};
        DRange2d& w = v.model.camera.window;
        // Keeps the window's width and vertical middle and refits its height, so the scale stays
        // equal on both axes. A window with x -8 to 8 at 400 by 100 pixels gets half = 8 * 100 /
        // 400 = 2, so y runs from -2 to 2.
        double middle = (w.low.y + w.high.y) * 0.5, half = (w.high.x - w.low.x) * 0.5 * height / width;
        w.low.y = middle - half;
        w.high.y = middle + half;
        v.viewport->SetNeedsRefresh();
    }
    return XEN_SUCCESS;
}

StatusInt RenderViewNow(int view) {
    View* v = Host::Get().GetActiveView(view);
    if (!v) return XEN_ERROR;
    RenderView(*v->viewport);
    return XEN_SUCCESS;
}

// False while the canvas has no width. Each output may be null. The pixels are not copied here, so
// finish with the pointer before the view is drawn again.
bool LastPicture(int view, const uint32_t** pixels, int* width, int* height) {
    View* v = Host::Get().GetView(view);
    if (!v || v->viewport->GetCanvas().Width() <= 0) return false;
    const Canvas& c = v->viewport->GetCanvas();
    if (pixels) *pixels = c.Pixels();
    if (width) *width = c.Width();
    if (height) *height = c.Height();
    return true;
}

StatusInt EncodeLastPicture(int view, std::string* png) {
    View* v = Host::Get().GetView(view);
    if (!v || !png) return XEN_ERROR;
    return v->viewport->GetCanvas().EncodePng(png) ? XEN_SUCCESS : XEN_ERROR;
}

bool EncodePicture(const uint32_t* pixels, int width, int height, std::string* png) {
    return png && EncodePng(pixels, width, height, png);
}

// The outputs are written only when the point projects, and each may be null.
bool PointToViewPixel(int view, const DPoint3d& point, double* x, double* y, double* depth) {
    View* v = Host::Get().GetActiveView(view);
    PixelPoint p;
    if (!v || !v->viewport->ToPixel(point, &p)) return false;
    if (x) *x = p.x;
    if (y) *y = p.y;
    if (depth) *depth = p.z;
    return true;
}

// An unknown view also gives 0, which looks the same as a pixel of value 0.
uint32_t PixelAt(int view, int x, int y) {
    View* v = Host::Get().GetView(view);
    return v ? v->viewport->GetCanvas().Pixel(x, y) : 0;
}

int LastDrawCount(int view) {
    View* v = Host::Get().GetView(view);
    return v ? v->viewport->Draw().drawCount : 0;
}

}  // namespace velahost
