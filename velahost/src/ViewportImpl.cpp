/*
 * Implements a view's viewport and the drawing classes behind it. Coordinate conversions go
 * through the ViewModel, from design to normalised to view pixels, while drawing uses a cached
 * Projection that is rebuilt when the model or the clip flags change. ViewDrawImpl paints on the
 * canvas at once. CachedDrawImpl records primitives in a GkElem instead, which ViewOutputImpl
 * later replays through ViewDrawImpl or tests for a hit in pixels. The viewport finds its View in
 * the Host by number on each access.
 */
#include "ViewportImpl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Host.h"
#include "Sprite.h"
#include "velahost/XenGeometry.h"

namespace velahost {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
DPoint3d Lerp(const DPoint3d& a, const DPoint3d& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
}  // namespace

// Steps evenly from start through sweep and returns both ends, so n segments give n + 1 points. A
// quarter turn at 72 segments per turn gives 18 segments and 19 points.
std::vector<DPoint3d> StrokeArc(const DEllipse3d& e, int segmentsPerTurn) {
    double sweep = e.sweep;
    double segments = std::ceil(std::fabs(sweep) / (2 * M_PI) * segmentsPerTurn);
    // Two segments at least give a tiny arc a middle point, and 4096 at most bound the memory. The
    // finite test comes first because converting a NaN to int is undefined.
    int n = std::isfinite(segments) ? int(std::clamp(segments, 2.0, 4096.0)) : 2;
    std::vector<DPoint3d> pts;
    pts.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        double a = e.start + sweep * i / n;
        double c = std::cos(a), s = std::sin(a);
        pts.push_back({e.center.x + e.vector0.x * c + e.vector90.x * s,
                       e.center.y + e.vector0.y * c + e.vector90.y * s,
                       e.center.z + e.vector0.z * c + e.vector90.z * s});
    }
    return pts;
}

ViewportImpl::ViewportImpl(int view) : view_(view), draw_(this), output_(this) {}

View& ViewportImpl::GetView() const {
    return Host::Get().views[view_];
}

ModelRefP ViewportImpl::GetRootModel() const {
    return ToRef(Host::Get().model.get());
}

StatusInt ViewportImpl::GetViewInfo(DPoint3d* origin, DVec3d* delta, rotMatrix* rotation,
                                    double* activeDepth) const {
    View& v = GetView();
    if (!v.active) return XEN_ERROR;
    v.model.Box(origin, delta, activeDepth);
    if (rotation) *rotation = v.model.Rotation();
    return XEN_SUCCESS;
}

bool ViewportImpl::IsCameraOn() const {
    return GetView().model.cameraOn;
}
ViewFlags ViewportImpl::GetViewFlags() const {
    return GetView().flags;
}

void ViewportImpl::RootToView(DPoint3d* out, const DPoint3d* in, int count) const {
    const ViewModel& m = GetView().model;
    for (int i = 0; i < count; ++i) {
        DPoint3d npc;
        // A point at or behind the eye has no image. Its depth of minus infinity passes through
        // NpcToView unchanged and marks it; x and y are mere placeholders, so callers need to look
        // at z first.
        if (!m.DesignToNpc(&npc, in[i])) npc = {0, 0, -kInf};
        m.NpcToView(&out[i], npc);
    }
}
void ViewportImpl::ViewToRoot(DPoint3d* out, const DPoint3d* in, int count) const {
    const ViewModel& m = GetView().model;
    for (int i = 0; i < count; ++i) {
        DPoint3d npc;
        m.ViewToNpc(&npc, in[i]);
        m.NpcToDesign(&out[i], npc);
    }
}
void ViewportImpl::ScreenToView(DPoint3d* out, const DPoint3d* in, int count) const {
    for (int i = 0; i < count; ++i) GetView().model.ScreenToView(&out[i], in[i]);
}
void ViewportImpl::ViewToScreen(DPoint3d* out, const DPoint3d* in, int count) const {
    for (int i = 0; i < count; ++i) GetView().model.ViewToScreen(&out[i], in[i]);
}

void ViewportImpl::GetViewRect(ScreenRect* rect, int coordSys) const {
    ScreenRect r = GetView().model.rect;
    // View coordinates start at the rectangle's own corner: 100,50 to 500,350 on the screen
    // becomes 0,0 to 400,300. Any other system gets the screen rectangle.
    if (coordSys == XEN_COORD_VIEW) r = {0, 0, r.right - r.left, r.bottom - r.top};
    *rect = r;
}

void ViewportImpl::SetupFromViewInfo(bool) {
    View& v = GetView();
    // The mappings read cameraOn, not the flag word, so a changed flag has no effect on them until
    // this runs.
    v.model.cameraOn = (v.flags.word0 & (1u << 22)) != 0;
    needsRefresh_ = true;
}

void ViewportImpl::NormalizeCamera() {
    GetView().model.Normalize();
}

TrgbColor ViewportImpl::MakeTrgbColor(int r, int g, int b, int t) const {
    auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    // Red is the lowest byte and transparency the highest: 255, 128, 0, 0 gives 0x000080FF.
    // Clamping first keeps a value of 256 from spilling into the next byte.
    return c(r) | (c(g) << 8) | (c(b) << 16) | (c(t) << 24);
}
TrgbColor ViewportImpl::MakeColorTransparency(TrgbColor color, int t) const {
    return (color & 0x00FFFFFFu) | (uint32_t(std::clamp(t, 0, 255)) << 24);
}
TrgbColor ViewportImpl::GetContrastToBackgroundColor() const {
    uint32_t r = background & 0xFF, g = (background >> 8) & 0xFF, b = (background >> 16) & 0xFF;
    // The weights add up to 1000, so the brightness stays within 0..255. Black is chosen only
    // above 128; a grey of exactly 128 gets white.
    return (r * 299 + g * 587 + b * 114) / 1000 > 128 ? 0x00000000u : 0x00FFFFFFu;
}
TrgbColor ViewportImpl::AdjustColorForContrast(TrgbColor color, TrgbColor bg) const {
    auto lum = [](TrgbColor c) {
        return ((c & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + ((c >> 16) & 0xFF) * 114) / 1000;
    };
    int d = int(lum(color)) - int(lum(bg));
    // A brightness difference of 64 or more keeps the colour. Brightness 100 on 150 differs by 50,
    // so it turns black, as 150 is above 128; its own transparency byte is kept.
    if (std::abs(d) >= 64) return color;
    return (color & 0xFF000000u) | ((lum(bg) > 128 ? 0x00000000u : 0x00FFFFFFu));
}
void ViewportImpl::SetSymbologyRGB(TrgbColor line, TrgbColor fill, int width, int) {
    lineColor = line;
    fillColor = fill;
    lineWidth = std::max(1, width);
}

const Projection& ViewportImpl::GetProjection() const {
    const View& v = GetView();
    bool frontOff = (v.flags.word1 & (1u << 18)) != 0;
    bool backOff = (v.flags.word1 & (1u << 19)) != 0;
    // Comparing on each use means code that changes the view need not tell the viewport. The
    // returned reference is to the cached member, so its contents change with a later rebuild.
    if (!projectionBuilt_ || !projection_.Matches(v.model, frontOff, backOff)) {
        projection_.Build(v.model, frontOff, backOff);
        projectionBuilt_ = true;
    }
    return projection_;
}

double ViewportImpl::EyeDepth(const DPoint3d& p) const {
    return GetProjection().ToEye(p).depth;
}

void ViewportImpl::DepthRange(double* nearDepth, double* farDepth) const {
    const Projection& pr = GetProjection();
    *nearDepth = pr.NearDepth();
    *farDepth = pr.FarDepth();
}

bool ViewportImpl::ToPixel(const DPoint3d& design, PixelPoint* pixel) const {
    return GetProjection().ToPixel(design, pixel);
}

bool ViewportImpl::ClipSegment(const DPoint3d& a, const DPoint3d& b, PixelPoint* pa, PixelPoint* pb) const {
    const Projection& pr = GetProjection();
    // The ends are passed in eye space, not as pixels, because an end behind the eye has no pixel
    // until the segment has been cut.
    return pr.ClipSegment(pr.ToEye(a), pr.ToEye(b), pa, pb);
}

void ViewportImpl::GetViewBox(DPoint3d corners[8], int coordSys) const {
    const ViewModel& m = GetView().model;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: bit 0 is x, bit 1 is y, bit 2 is z, so corner 5 is (1,
        // 0, 1). This puts the back face at 0..3 and the front at 4..7, the order
        // SetFrustumFromRootCorners reads.
        DPoint3d npc{double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)};
        if (coordSys == XEN_COORD_NPC) {
            corners[i] = npc;
            continue;
        }
        if (coordSys == XEN_COORD_ROOT) {
            m.NpcToDesign(&corners[i], npc);
            continue;
        }
        DPoint3d vp;
        m.NpcToView(&vp, npc);
        if (coordSys == XEN_COORD_SCREEN)
            m.ViewToScreen(&corners[i], vp);
        else
            corners[i] = vp;
    }
}

// Rebuilds the camera from eight box corners. All changes go into a copy of the model that is
// stored only at the end, so an error leaves the view as it was.
StatusInt ViewportImpl::SetFrustumFromRootCorners(const DPoint3d c[8], double) {
    View& v = GetView();
    // Back face 0..3, front face 4..7. Axes from the back face.
    DVec3d x{c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z};
    DVec3d y{c[2].x - c[0].x, c[2].y - c[0].y, c[2].z - c[0].z};
    DVec3d fx{c[5].x - c[4].x, c[5].y - c[4].y, c[5].z - c[4].z};
    // xenVec_normalize returns the former length, so bw is the back width while x becomes a unit
    // vector.
    double bw = xenVec_normalize(&x, &x), fw = xenVec_magnitude(&fx);
    DVec3d z;
    xenVec_crossProduct(&z, &x, &y);
    if (bw <= 0 || xenVec_normalize(&z, &z) == 0.0) return XEN_ERROR;
    DVec3d yy;
    // The up axis is rebuilt from z and x, which keeps the three axes perpendicular even if the
    // given side edge leans. The height is then measured along this axis.
    xenVec_crossProduct(&yy, &z, &x);
    double bh = std::fabs(xenVec_dotProduct(&y, &yy));
    DPoint3d backCentre = Lerp(c[0], c[3], 0.5), frontCentre = Lerp(c[4], c[7], 0.5);
    DVec3d bf{frontCentre.x - backCentre.x, frontCentre.y - backCentre.y, frontCentre.z - backCentre.z};
    double depth = xenVec_dotProduct(&bf, &z);
    // z has to point from the back face to the front one, so swapped or mirrored faces give a
    // negative depth and are refused. The negated tests also refuse a NaN.
    if (!(depth > 0) || !(bh > 0)) return XEN_ERROR;
    ViewModel next = v.model;
    ViewCamera& cam = next.camera;
    rotMatrix r;
    xenRMatrix_fromRows(&r, &x, &yy, &z);
    // Only a front face that is clearly narrower has an apex. The small tolerance keeps 1 - k, a
    // divisor below, away from zero.
    if (next.cameraOn && fw < bw * (1 - 1e-9)) {
        // Apex: the faces scale linearly with the distance from the eye.
        double k = fw / bw;  // front size / back size = tFront / tBack
        // With back width 10, front width 5 and depth 20, k is 0.5, tBack 40 and tFront 20, so the
        // faces are again 20 apart.
        double tBack = depth / (1 - k), tFront = tBack * k;
        DPoint3d eye;
        xenVec_addScaled(&eye, &backCentre, &z, tBack);
        // The back face seen from the eye: the window on the old target plane.
        double dT = next.TargetDistance();
        DPoint3d target;
        xenVec_addScaled(&target, &eye, &z, -dT);
        // Offsets of the back face centre from the axis of the old eye were kept by keeping the eye
        // on the back face centre line; the window is centred.
        double s = dT / tBack;
        cam.eye = eye;
        cam.target = target;
        cam.up = yy;
        // The window lies on the target plane, so the back size is scaled by s. With a target
        // distance of 10 and tBack of 40, s is 0.25 and a back width of 10 becomes -1.25 to 1.25.
        cam.window = {{-bw * 0.5 * s, -bh * 0.5 * s}, {bw * 0.5 * s, bh * 0.5 * s}};
        cam.front = tFront;
        cam.back = tBack;
    } else {
        DVec3d e{cam.eye.x - backCentre.x, cam.eye.y - backCentre.y, cam.eye.z - backCentre.z};
        // Height of the old eye over the back face. Keeping it moves the eye only sideways, onto
        // the centre line of the box.
        double above = xenVec_dotProduct(&e, &z);
        DPoint3d eye;
        xenVec_addScaled(&eye, &backCentre, &z, above);
        double dT = next.TargetDistance();
        cam.eye = eye;
        xenVec_addScaled(&cam.target, &eye, &z, -dT);
        cam.up = yy;
        cam.window = {{-bw * 0.5, -bh * 0.5}, {bw * 0.5, bh * 0.5}};
        // Clip distances count from the eye: with the eye 30 above the back face and a depth of
        // 20, front is 10 and back is 30.
        cam.front = above - depth;
        cam.back = above;
    }
    (void)r;
    v.model = next;
    needsRefresh_ = true;
    return XEN_SUCCESS;
}

// ---- drawing ----

void ViewDrawImpl::DrawLineString3d(int n, const DPoint3d* points, const DPoint3d*) {
    if (n <= 0 || !points) return;
    ++drawCount;
    const Projection& pr = vp_->GetProjection();
    PixelPoint a, b;
    if (n == 1) {
        if (pr.ToPixel(points[0], &a)) vp_->GetCanvas().Dot(a.x, a.y, vp_->lineWidth, vp_->lineColor);
        return;
    }
    EyePoint from = pr.ToEye(points[0]);
    // Each point is converted once, since the end of one segment is the start of the next. A
    // segment that is clipped away does not stop the rest.
    for (int i = 0; i + 1 < n; ++i) {
        EyePoint to = pr.ToEye(points[i + 1]);
        if (pr.ClipSegment(from, to, &a, &b))
            vp_->GetCanvas().Line(a, b, vp_->lineColor, vp_->lineWidth, depthTest);
        from = to;
    }
}

void ViewDrawImpl::DrawShape3d(int n, const DPoint3d* points, bool filled, const DPoint3d* range) {
    if (n < 3 || !points) return;
    // An outline is a line string with the first point repeated to close it. DrawLineString3d does
    // the counting, so drawCount is not raised here as well.
    if (!filled) {
        std::vector<DPoint3d> closed(points, points + n);
        closed.push_back(points[0]);
        DrawLineString3d(int(closed.size()), closed.data(), range);
        return;
    }
    ++drawCount;
    const Projection& pr = vp_->GetProjection();
    size_t room = size_t(n) + 2;
    // The work buffers only grow and are kept between calls, so repeated shapes need no new
    // memory. The four must stay equally long, with two places beyond n for points that clipping
    // adds.
    if (eye_.size() < room) {
        eye_.resize(room);
        scratchA_.resize(room);
        scratchB_.resize(room);
        pixels_.resize(room);
    }
    for (int i = 0; i < n; ++i) eye_[size_t(i)] = pr.ToEye(points[i]);
    int m = pr.ClipPolygon(eye_.data(), n, scratchA_.data(), scratchB_.data(), pixels_.data());
    if (m < 3) return;
    Canvas& canvas = vp_->GetCanvas();
    if (depthTest) {
        // A fan around the first pixel: m corners give m - 2 triangles, so five corners give
        // three.
        for (int i = 1; i + 1 < m; ++i)
            canvas.Triangle(pixels_[0], pixels_[size_t(i)], pixels_[size_t(i) + 1], vp_->fillColor, true);
    } else {
        canvas.Polygon(pixels_.data(), m, vp_->fillColor);
    }
}

void ViewDrawImpl::DrawArc3d(const DEllipse3d& e, bool isEllipse, bool filled, const DPoint3d* range) {
    DEllipse3d full = e;
    // For an ellipse the given sweep is ignored and a full turn drawn from the same start angle.
    if (isEllipse) full.sweep = 2 * M_PI;
    std::vector<DPoint3d> pts = StrokeArc(full);
    if (filled)
        DrawShape3d(int(pts.size()), pts.data(), true, range);
    else
        DrawLineString3d(int(pts.size()), pts.data(), range);
}

void ViewDrawImpl::DrawPointString3d(int n, const DPoint3d* points, const DPoint3d*) {
    if (n <= 0 || !points) return;
    ++drawCount;
    for (int i = 0; i < n; ++i) {
        PixelPoint p;
        if (vp_->ToPixel(points[i], &p)) vp_->GetCanvas().Dot(p.x, p.y, vp_->lineWidth, vp_->lineColor);
    }
}

void ViewDrawImpl::DrawSprite(ISprite* sprite, const DPoint3d* position, const DPoint3d*, int) {
    if (!sprite || !position) return;
    PixelPoint p;
    if (!vp_->ToPixel(*position, &p)) return;
    ++drawCount;
    // The cast is unchecked, so each sprite passed in must be the host's own SpriteImpl.
    auto* s = static_cast<SpriteImpl*>(sprite);
    int w, h;
    s->GetSize(&w, &h);
    // Leaves before the pixel loop when the sprite is too far off the canvas, allowing its larger
    // side plus one as margin.
    if (!vp_->GetCanvas().Near(p.x, p.y, std::max(w, h) + 1.0)) return;
    // Centres the sprite on the point: a width of 9 at x = 100.7 starts at 100 - 4 = 96 and covers
    // columns 96 to 104.
    int x0 = int(std::floor(p.x)) - w / 2, y0 = int(std::floor(p.y)) - h / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = s->At(x, y);
            if (((c >> 24) & 0xFF) != 255) vp_->GetCanvas().Dot(x0 + x + 0.5, y0 + y + 0.5, 1, c);
        }
}

// The points are view pixels already, so no projection or depth clipping takes place; z is not
// used.
void ViewDrawImpl::DrawPointStringInView(int n, const DPoint3d* viewPoints) {
    if (n <= 0 || !viewPoints) return;
    ++drawCount;
    for (int i = 0; i < n; ++i)
        vp_->GetCanvas().Dot(viewPoints[i].x, viewPoints[i].y, vp_->lineWidth, vp_->lineColor);
}

void CachedDrawImpl::BeginCacheElement() {
    // An element begun earlier and not yet ended is destroyed here.
    current_ = std::make_unique<GkElem>();
}
GkElem* CachedDrawImpl::EndCacheElement() {
    // Ownership passes to the caller, who hands the element back to DeleteCacheElement. The result
    // is null if nothing was begun or added since the last call.
    return current_.release();
}
// The kinds are 0 line string, 1 shape, 2 arc and 3 point string; DrawGkElem3d and LocateGkElem
// rely on the same numbers. A missing BeginCacheElement is made up for by starting an element
// here.
void CachedDrawImpl::Add(int kind, const DPoint3d* points, int n, const DEllipse3d* e, bool filled) {
    if (!current_) current_ = std::make_unique<GkElem>();
    // Colours and width are copied now, so a later SetSymbologyRGB does not alter what has been
    // recorded.
    GkElem::Prim p{kind, {}, e ? *e : DEllipse3d{}, filled, vp_->lineColor, vp_->fillColor, vp_->lineWidth};
    if (points && n > 0) p.points.assign(points, points + n);
    current_->prims.push_back(std::move(p));
}
void CachedDrawImpl::DrawLineString3d(int n, const DPoint3d* points, const DPoint3d*) {
    Add(0, points, n, nullptr, false);
}
void CachedDrawImpl::DrawShape3d(int n, const DPoint3d* points, bool filled, const DPoint3d*) {
    Add(1, points, n, nullptr, filled);
}
void CachedDrawImpl::DrawArc3d(const DEllipse3d& e, bool isEllipse, bool filled, const DPoint3d*) {
    DEllipse3d full = e;
    // The full turn is stored in the sweep itself, which is why the replay can pass false for
    // isEllipse.
    if (isEllipse) full.sweep = 2 * M_PI;
    Add(2, nullptr, 0, &full, filled);
}
void CachedDrawImpl::DrawPointString3d(int n, const DPoint3d* points, const DPoint3d*) {
    Add(3, points, n, nullptr, false);
}

void ViewOutputImpl::DrawGkElem3d(GkElem* element, int) {
    if (!element) return;
    ViewDrawImpl& d = vp_->Draw();
    // Each primitive sets its own symbology on the shared viewport, so the caller's is saved here
    // and put back after the loop.
    TrgbColor l = vp_->lineColor, f = vp_->fillColor;
    int w = vp_->lineWidth;
    for (const auto& p : element->prims) {
        vp_->SetSymbologyRGB(p.line, p.fill, p.width, 0);
        int n = int(p.points.size());
        switch (p.kind) {
            case 0:
                d.DrawLineString3d(n, p.points.data(), nullptr);
                break;
            case 1:
                d.DrawShape3d(n, p.points.data(), p.filled, nullptr);
                break;
            case 2:
                d.DrawArc3d(p.ellipse, false, p.filled, nullptr);
                break;
            default:
                d.DrawPointString3d(n, p.points.data(), nullptr);
                break;
        }
    }
    vp_->SetSymbologyRGB(l, f, w, 0);
}

void ViewOutputImpl::DeleteCacheElement(GkElem* element) {
    delete element;
}

// Measures in pixels how far the primitives lie from viewPoint and reports whether one is within
// tolerance. The nearest one supplies hitPoint, in design coordinates; without a hit it is not
// written.
bool ViewOutputImpl::LocateGkElem(GkElem* element, const DPoint2d* viewPoint, double tolerance, int,
                                  DPoint3d* hitPoint, int*, void*, void*) {
    if (!element || !viewPoint) return false;
    double best = tolerance;
    bool hit = false;
    for (const auto& p : element->prims) {
        // Arcs are tested as chords of about one degree. A shape gets its first point again so
        // that its closing edge can be hit too.
        std::vector<DPoint3d> pts = p.kind == 2 ? StrokeArc(p.ellipse, 360) : p.points;
        if (p.kind == 1 && !pts.empty()) pts.push_back(pts[0]);
        // A primitive with one point still gets one pass, with both ends equal; len2 is then 0, t
        // is 0 and the plain distance to the point is tested.
        for (size_t i = 0; i + 1 < pts.size() || (pts.size() == 1 && i == 0); ++i) {
            const DPoint3d& a = pts[i];
            const DPoint3d& b = pts.size() == 1 ? pts[0] : pts[i + 1];
            PixelPoint pa, pb;
            if (!vp_->ToPixel(a, &pa) || !vp_->ToPixel(b, &pb)) continue;
            double dx = pb.x - pa.x, dy = pb.y - pa.y, len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? ((viewPoint->x - pa.x) * dx + (viewPoint->y - pa.y) * dy) / len2 : 0.0;
            // Holds the nearest point within the segment. From (0,0) to (10,0) with the view point
            // at (13,4), t falls from 1.3 to 1 and the distance is 5.
            t = std::clamp(t, 0.0, 1.0);
            double ex = pa.x + dx * t - viewPoint->x, ey = pa.y + dy * t - viewPoint->y;
            double dist = std::sqrt(ex * ex + ey * ey);
            // best starts at the tolerance and shrinks with each hit; at equal distance the later
            // segment wins.
            if (dist <= best) {
                best = dist;
                hit = true;
                if (hitPoint) *hitPoint = Lerp(a, b, t);
            }
            if (pts.size() == 1) break;
        }
    }
    return hit;
}

}  // namespace velahost
