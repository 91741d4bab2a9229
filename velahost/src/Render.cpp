/*
 * Draws one frame of a view into its canvas. RenderView clears the canvas and draws in layers: the
 * transients' early pass, the model with depth testing on, the transients' second pass and the
 * tool decorations. DrawElement passes meshes to DrawMesh, which projects the vertices itself and
 * draws straight on the canvas, while other elements go through the view's draw object. Both paths
 * share that object's drawCount, which is reset for each frame and returned at the end.
 */
#include "Render.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "Bspline.h"
#include "Host.h"
#include "MeshDrawData.h"
#include "ViewportImpl.h"
#include "velahost/HostSession.h"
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

// Per-frame buffers of the mesh pass, kept from frame to frame: the pixel and outcode of each vertex.
struct MeshScratch {
    std::vector<PixelPoint> pixels;
    std::vector<uint8_t> codes;
};

// A vertex with either of these bits may have no valid pixel, so its triangles and edges go back
// to eye coordinates to be cut.
constexpr uint8_t kOutDepth = kOutNear | kOutFar;

// The outcodes of the box's corners have a bit in common: the box lies wholly outside.
bool BoxOutside(const Projection& pr, const DPoint3d& low, const DPoint3d& high) {
    uint8_t common = 0xFF;
    for (int i = 0; i < 8 && common; ++i) {
        // The three bits of i choose low or high for x, y and z: i = 5 takes high x, low y, high
        // z. A box whose corners fail on different sides ends with common 0 and is drawn, so the
        // test may keep a hidden box but does not drop a visible one.
        DPoint3d p{i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z};
        PixelPoint px;
        common &= pr.Outcode(pr.ToEye(p), &px);
    }
    return common != 0;
}

// A mesh: each vertex is projected once; triangles and outline edges wholly outside one side of
// the view are skipped; those crossing the depth range are cut to it.
void DrawMesh(ViewportImpl& vp, const Element& e, MeshScratch& scratch) {
    const MeshDrawData& data = *e.draw;
    const Projection& pr = vp.GetProjection();
    if (e.points.empty() || BoxOutside(pr, data.low, data.high)) return;
    const size_t n = e.points.size();
    // The buffers only grow, so entries past n are left over from larger meshes; triangle and
    // outline indices must stay below n.
    if (scratch.pixels.size() < n) {
        scratch.pixels.resize(n);
        scratch.codes.resize(n);
    }
    PixelPoint* px = scratch.pixels.data();
    uint8_t* code = scratch.codes.data();
    for (size_t i = 0; i < n; ++i) code[i] = pr.Outcode(pr.ToEye(e.points[i]), &px[i]);
    Canvas& canvas = vp.GetCanvas();
    ViewDrawImpl& d = vp.Draw();
    for (size_t t = 0; t < e.triangles.size(); ++t) {
        const Triangle& tri = e.triangles[t];
        uint8_t ca = code[tri.a], cb = code[tri.b], cc = code[tri.c];
        // A shared bit puts the whole triangle beyond one side. Codes 4, 20 and 4 share kOutLeft
        // and are skipped; 4, 8 and 16 share nothing and are drawn, since the triangle may still
        // cross the view.
        if (ca & cb & cc) continue;
        ++d.drawCount;
        TrgbColor color = data.shades[t];
        if (!((ca | cb | cc) & kOutDepth)) {
            canvas.Triangle(px[tri.a], px[tri.b], px[tri.c], color, true);
            continue;
        }
        EyePoint eye[3] = {pr.ToEye(e.points[tri.a]), pr.ToEye(e.points[tri.b]), pr.ToEye(e.points[tri.c])};
        // Each of the two depth planes adds at most one point to a triangle, hence room for five.
        EyePoint a[5], b[5];
        PixelPoint cut[5];
        int m = pr.ClipPolygon(eye, 3, a, b, cut);
        // The cut polygon is still convex, so a fan from its first point fills it: five points
        // make three triangles, fewer than three make none.
        for (int i = 1; i + 1 < m; ++i) canvas.Triangle(cut[0], cut[i], cut[i + 1], color, true);
    }
    // Outlines: the mesh's creases and open borders, darker than its faces.
    TrgbColor edge = Shade(e.color, 0.3);
    for (const auto& [i, j] : data.outline) {
        uint8_t ci = code[i], cj = code[j];
        if (ci & cj) continue;
        ++d.drawCount;
        if (!((ci | cj) & kOutDepth)) {
            canvas.Line(px[i], px[j], edge, 1, true);
            continue;
        }
        PixelPoint a, b;
        if (pr.ClipSegment(pr.ToEye(e.points[i]), pr.ToEye(e.points[j]), &a, &b))
            canvas.Line(a, b, edge, 1, true);
    }
}

void DrawElement(ViewportImpl& vp, const Element& e, MeshScratch& scratch) {
    ViewDrawImpl& d = vp.Draw();
    if (e.type == XEN_ELEM_MESH) {
        if (e.draw) DrawMesh(vp, e, scratch);
        return;
    }
    if (e.type == XEN_ELEM_SHAPE && e.points.size() >= 3) {
        // A shape is drawn twice: filled here in a darker tone, then outlined below in its full
        // colour.
        TrgbColor fill = Shade(e.color, 0.6);
        vp.SetSymbologyRGB(e.color, fill, 1, 0);
        d.DrawShape3d(int(e.points.size()), e.points.data(), true, nullptr);
    }
    std::vector<DPoint3d> pts = StrokeElement(e);
    vp.SetSymbologyRGB(e.color, e.color, e.type == XEN_ELEM_BSPLINE ? 2 : 1, 0);
    d.DrawLineString3d(int(pts.size()), pts.data(), nullptr);
}

}  // namespace

namespace {
std::function<void(int)>& RedrawListener() {
    static std::function<void(int)> listener;
    return listener;
}
}  // namespace

void SetRedrawListener(std::function<void(int view)> listener) {
    RedrawListener() = std::move(listener);
}

int RenderView(ViewportImpl& vp, int purpose) {
    Host& host = Host::Get();
    View& v = vp.GetView();
    Canvas& canvas = vp.GetCanvas();
    int w = v.model.rect.right - v.model.rect.left, h = v.model.rect.bottom - v.model.rect.top;
    if (canvas.Width() != w || canvas.Height() != h) canvas.Resize(w, h);
    canvas.Clear(vp.background);
    ViewDrawImpl& d = vp.Draw();
    d.drawCount = 0;
    // Elements, handlers and tools change the viewport's symbology while they draw, so the colours
    // and width are kept here and put back after the last of them.
    TrgbColor line = vp.lineColor, fill = vp.fillColor;
    int width = vp.lineWidth;
    {
        ContextImpl pre(&vp, purpose);
        // The loop runs over a copy, because a handler that adds or removes transients would
        // otherwise invalidate the iteration. The second pass copies again and so sees such
        // changes.
        std::vector<IViewTransients*> handlers = host.transients;
        for (IViewTransients* t : handlers) t->DrawTransients(&pre, true);
    }
    if (host.model) {
        d.depthTest = true;
        static MeshScratch scratch;  // the UI thread's
        for (const Element& e : host.model->elements) DrawElement(vp, e, scratch);
        d.depthTest = false;
    }
    ContextImpl context(&vp, purpose);
    std::vector<IViewTransients*> handlers = host.transients;
    for (IViewTransients* t : handlers) t->DrawTransients(&context, false);
    if (host.primitiveTool) host.primitiveTool->DrawDecorations(&vp);
    if (host.viewTool) host.viewTool->DrawDecorations(&vp);
    vp.SetSymbologyRGB(line, fill, width, 0);
    // The listener comes last, when the picture is complete and the symbology is back. The test is
    // needed because calling an empty std::function throws.
    if (RedrawListener()) RedrawListener()(vp.GetViewNumber());
    return d.drawCount;
}

}  // namespace velahost
