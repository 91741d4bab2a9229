#include "Render.h"

#include <algorithm>
#include <cmath>

#include "Bspline.h"
#include "Host.h"
#include "ViewportImpl.h"
#include "velahost/XenGeometry.h"

namespace velahost {

namespace {

class ContextImpl : public ViewContext {
  public:
    explicit ContextImpl(ViewportImpl* vp) : vp_(vp) {}
    int GetDrawPurpose() const override { return 32; }
    Viewport* GetViewport() const override { return vp_; }
    IViewDraw* GetIViewDraw() override { return vp_->GetIViewDraw(); }

  private:
    ViewportImpl* vp_;
};

TrgbColor Shade(TrgbColor c, double f) {
    uint32_t out = c & 0xFF000000u;
    for (int s = 0; s < 24; s += 8) out |= uint32_t(std::clamp(((c >> s) & 0xFF) * f, 0.0, 255.0)) << s;
    return out;
}

void DrawElement(ViewportImpl& vp, const Element& e) {
    ViewDrawImpl& d = vp.Draw();
    if (e.type == XEN_ELEM_MESH) {
        DVec3d light{0.3, 0.5, 0.81};
        xenVec_normalize(&light, &light);
        for (const Triangle& t : e.triangles) {
            const DPoint3d &a = e.points[t.a], &b = e.points[t.b], &c = e.points[t.c];
            DVec3d u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z}, n;
            xenVec_crossProduct(&n, &u, &v);
            xenVec_normalize(&n, &n);
            double f = 0.45 + 0.55 * std::fabs(xenVec_dotProduct(&n, &light));
            TrgbColor col = Shade(e.color, f);
            vp.SetSymbologyRGB(col, col, 1, 0);
            DPoint3d tri[3] = {a, b, c};
            d.DrawShape3d(3, tri, true, nullptr);
        }
        return;
    }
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

int RenderView(ViewportImpl& vp) {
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
    if (host.model) {
        d.depthTest = true;
        for (const Element& e : host.model->elements) DrawElement(vp, e);
        d.depthTest = false;
    }
    ContextImpl context(&vp);
    std::vector<IViewTransients*> handlers = host.transients;
    for (IViewTransients* t : handlers) t->DrawTransients(&context, false);
    if (host.primitiveTool) host.primitiveTool->DrawDecorations(&vp);
    if (host.viewTool) host.viewTool->DrawDecorations(&vp);
    vp.SetSymbologyRGB(line, fill, width, 0);
    return d.drawCount;
}

}  // namespace velahost
