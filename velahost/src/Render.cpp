/*
 * Draws a view into its canvas in layers: a pre-pass of the transient handlers, the model's
 * elements with depth testing, the handlers again, then the decorations of the active tools.
 * Meshes become shaded triangles plus outlined edges, shapes a fill plus a stroked border, and
 * other elements a stroked line. Drawing goes through the viewport's one draw object, which also
 * counts primitives, and changes the viewport's symbology, so RenderView saves colours and width
 * before the first layer and puts them back after the last.
 */
#include "Render.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "Bspline.h"
#include "Host.h"
#include "ViewportImpl.h"
#include "velahost/XenGeometry.h"

namespace velahost {

namespace {

class ContextImpl : public ViewContext {
  public:
    ContextImpl(ViewportImpl* vp, int purpose) : vp_(vp), purpose_(purpose) {}
    int GetDrawPurpose() const override { return purpose_; }
    Viewport* GetViewport() const override { return vp_; }
    IViewDraw* GetIViewDraw() override { return vp_->GetIViewDraw(); }

  private:
    ViewportImpl* vp_;
    int purpose_;
};

TrgbColor Shade(TrgbColor c, double f) {
    uint32_t out = c & 0xFF000000u;
    for (int s = 0; s < 24; s += 8) out |= uint32_t(std::clamp(((c >> s) & 0xFF) * f, 0.0, 255.0)) << s;
    return out;
}

// The sign of the normal follows the order of a, b and c. Callers here take the absolute value of
// their dot products, so a mesh with mixed winding draws alike.
DVec3d FaceNormal(const DPoint3d& a, const DPoint3d& b, const DPoint3d& c) {
    DVec3d u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z}, n;
    xenVec_crossProduct(&n, &u, &v);
    xenVec_normalize(&n, &n);
    return n;
}

// Edges of a mesh drawn as outlines: those with one face (open borders) and those whose faces
// meet at more than about 20 degrees. Built on the mesh's first draw.
const std::vector<std::pair<uint32_t, uint32_t>>& OutlineEdges(const Element& e) {
    // The result is kept in the element and not recomputed, so code that changes a mesh's points
    // or triangles after a draw must reset outlineBuilt.
    if (e.outlineBuilt) return e.outline;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<DVec3d>> faces;
    for (const Triangle& t : e.triangles) {
        DVec3d n = FaceNormal(e.points[t.a], e.points[t.b], e.points[t.c]);
        // Neighbouring triangles often name a shared edge in opposite directions. With the smaller
        // index first, 5-2 and 2-5 fall on one key and their normals are collected together.
        for (auto [i, j] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}})
            faces[{std::min(i, j), std::max(i, j)}].push_back(n);
    }
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    const double crease = std::cos(20.0 * M_PI / 180.0);
    for (const auto& [key, normals] : faces) {
        bool outline = normals.size() == 1;
        // Compares the first face with the others. The diagonal of a flat quad has a dot product
        // of 1 and is dropped; a box edge has 0, below cos 20 = 0.94, and is kept.
        for (size_t k = 1; k < normals.size() && !outline; ++k)
            outline = std::fabs(xenVec_dotProduct(&normals[0], &normals[k])) < crease;
        if (outline) edges.push_back(key);
    }
    e.outline = std::move(edges);
    e.outlineBuilt = true;
    return e.outline;
}

void DrawElement(ViewportImpl& vp, const Element& e) {
    ViewDrawImpl& d = vp.Draw();
    if (e.type == XEN_ELEM_MESH) {
        // A light from one side and above, so that walls facing along x, along y and floors each
        // get their own shade.
        DVec3d light{0.55, 0.25, 0.8};
        xenVec_normalize(&light, &light);
        for (const Triangle& t : e.triangles) {
            const DPoint3d &a = e.points[t.a], &b = e.points[t.b], &c = e.points[t.c];
            DVec3d n = FaceNormal(a, b, c);
            // Ranges from 0.4 for a face edge-on to the light up to 1.0 for one square to it. A
            // floor gets about 0.4 + 0.6 * 0.80 = 0.88, a wall facing along y about 0.55.
            double f = 0.4 + 0.6 * std::fabs(xenVec_dotProduct(&n, &light));
            TrgbColor col = Shade(e.color, f);
            vp.SetSymbologyRGB(col, col, 1, 0);
            DPoint3d tri[3] = {a, b, c};
            d.DrawShape3d(3, tri, true, nullptr);
        }
        // Outlines: the mesh's creases and open borders, darker than its faces.
        TrgbColor edge = Shade(e.color, 0.3);
        vp.SetSymbologyRGB(edge, edge, 1, 0);
        for (const auto& [i, j] : OutlineEdges(e)) {
            DPoint3d seg[2] = {e.points[i], e.points[j]};
            d.DrawLineString3d(2, seg, nullptr);
        }
        return;
    }
    // No return after the fill: the shape goes on to the stroke below, which draws its border in
    // the full colour over the darker inside.
    if (e.type == XEN_ELEM_SHAPE && e.points.size() >= 3) {
        TrgbColor fill = Shade(e.color, 0.6);
        vp.SetSymbologyRGB(e.color, fill, 1, 0);
        d.DrawShape3d(int(e.points.size()), e.points.data(), true, nullptr);
    }
    std::vector<DPoint3d> pts = StrokeElement(e);
    vp.SetSymbologyRGB(e.color, e.color, e.type == XEN_ELEM_BSPLINE ? 2 : 1, 0);
    d.DrawLineString3d(int(pts.size()), pts.data(), nullptr);
}

}  // namespace

int RenderView(ViewportImpl& vp, int purpose) {
    Host& host = Host::Get();
    View& v = vp.GetView();
    Canvas& canvas = vp.GetCanvas();
    int w = v.model.rect.right - v.model.rect.left, h = v.model.rect.bottom - v.model.rect.top;
    if (canvas.Width() != w || canvas.Height() != h) canvas.Resize(w, h);
    canvas.Clear(vp.background);
    ViewDrawImpl& d = vp.Draw();
    d.drawCount = 0;
    TrgbColor line = vp.lineColor, fill = vp.fillColor;
    int width = vp.lineWidth;
    {
        ContextImpl pre(&vp, purpose);
        // Iterates over a copy, because a handler may add or remove handlers while it draws, which
        // would invalidate iterators into the host's list.
        std::vector<IViewTransients*> handlers = host.transients;
        for (IViewTransients* t : handlers) t->DrawTransients(&pre, true);
    }
    if (host.model) {
        // Depth testing is on for the model alone, so that what follows is drawn over the elements
        // instead of being hidden behind them.
        d.depthTest = true;
        for (const Element& e : host.model->elements) DrawElement(vp, e);
        d.depthTest = false;
    }
    ContextImpl context(&vp, purpose);
    // Copied afresh, so that handlers added or removed during the pre-pass are taken into account.
    std::vector<IViewTransients*> handlers = host.transients;
    for (IViewTransients* t : handlers) t->DrawTransients(&context, false);
    if (host.primitiveTool) host.primitiveTool->DrawDecorations(&vp);
    if (host.viewTool) host.viewTool->DrawDecorations(&vp);
    vp.SetSymbologyRGB(line, fill, width, 0);
    return d.drawCount;
}

}  // namespace velahost
