// Camera: the camera glyph drawn into the other views.
#include <algorithm>

#include "camera/Camera.h"
#include "camera/EdgeColour.h"
#include "camera/VectorOps.h"
#include "camera/ViewGeometry.h"
#include "camera/ViewHelpers.h"
#include "velahost/ViewManager.h"

using namespace navlens_vec;

namespace {

constexpr int kFaceTransparency = 204;
constexpr int kClipBandTransparency = 230;

void SetColour(Viewport* viewport, TrgbColor colour) {
    viewport->SetSymbologyRGB(colour, colour, 1, 0);
}

void SetColour(Viewport* viewport, int r, int g, int b, int transparency) {
    SetColour(viewport, viewport->MakeTrgbColor(r, g, b, transparency));
}

void DrawLine(IDrawGeom* geom, const _dPoint3d& from, const _dPoint3d& to) {
    _dPoint3d points[2] = {from, to};
    geom->DrawLineString3d(2, points, nullptr);
}

}  // namespace

// Builds the window corners f around the focus and the matching eye-side corners e, then draws the
// outlines, the four side edges, and last the translucent side faces with their clip bands.
void Camera::Draw(Viewport* viewport, IDrawGeom* geom) {
    if (!viewport || !geom || !IsValid()) return;
    // A camera is not drawn into the view it belongs to, and below, views of another root model
    // are skipped because the camera's coordinates belong to its own view's model.
    if (viewport->GetViewNumber() == viewNumber) return;
    Viewport* own = IViewManager::GetManager().GetViewport(viewNumber);
    if (!own || own->GetRootModel() != viewport->GetRootModel()) return;

    bool parallel = projectionKind == Parallel;
    // An OffAxis window is shifted off the line from eye to focus, so its normal comes from the
    // shift point instead. The cross product below is not normalised: the drawn width is 2 *
    // halfWidth when d and up are perpendicular unit vectors.
    _dVec3d d = projectionKind == OffAxis ? Unit(Diff(shiftPoint, focus)) : GetForwardDirection();
    _dVec3d r = Cross(d, up);
    _dVec3d a = Scale(r, halfWidth);
    _dVec3d b = Scale(up, halfHeight);
    ClosedRectanglePoints f;
    ClosedRectangle(f, focus, a, b);
    ClosedRectanglePoints e;
    // Both cases fill five points, so that e[i] pairs with f[i] in the loops below: a second
    // rectangle for a parallel camera, the eye repeated for a perspective one.
    if (parallel)
        ClosedRectangle(e, eye, a, b);
    else
        e.fill(eye);

    if (parallel) {
        SetColour(viewport, 0, 0, 255, 0);
        geom->DrawLineString3d(5, e.data(), nullptr);
    }
    if (projectionKind == OffAxis && showShiftLine) {
        SetColour(viewport, 0, 255, 0, 0);
        DrawLine(geom, shiftPoint, focus);
    }
    for (int i = 0; i < 4; ++i) {
        // Edges 0 to 3 come out blue, blue, green and red; edge 0 starts at the corner focus - a -
        // b.
        SetColour(viewport, EdgeColour(i, viewport, 0, viewNumber));
        DrawLine(geom, f[i], e[i]);
    }
    SetColour(viewport, 255, 255, 0, 0);
    geom->DrawLineString3d(5, f.data(), nullptr);

    double focusDistance = Distance(eye, focus);
    // The clip flags are read from the camera's own view, not from the view being drawn into.
    uint32_t flags = own->GetViewFlags().word1;
    for (int k = 0; k < 4; ++k) {
        // Set again on each pass, because the clip band and front line of the previous face change
        // the colour.
        SetColour(viewport, 100, 128, 128, kFaceTransparency);
        if (parallel) {
            _dPoint3d face[5] = {e[k], f[k], f[k + 1], e[k + 1], e[k]};
            geom->DrawShape3d(5, face, true, nullptr);
        } else {
            _dPoint3d face[4] = {eye, f[k], f[k + 1], eye};
            geom->DrawShape3d(4, face, true, nullptr);
        }
        // The focus distance is the divisor below, so a camera with eye and focus at one point
        // gets no clip marks.
        if (!showClipPlanes || focusDistance == 0.0) continue;

        // Front and back clip points along the two side edges of this face.
        _dPoint3d front[2], back[2];
        for (int j = 0; j < 2; ++j) {
            const _dPoint3d& near = e[k + j];
            const _dPoint3d& far = f[k + j];
            // Turns a depth along the axis into a length along the slanted edge. With a centred 8
            // by 6 window at distance 10 an edge is about 11.18 long, so s is 1.118 and a front
            // distance of 1 lies 1.118 along it. A parallel camera has s = 1.
            double s = Distance(near, far) / focusDistance;
            front[j] = Offset(near, Unit(Diff(far, near)), std::max(frontDistance, 0.0) * s);
            // Measured back from the window corner: a back distance of 8 out of 10 gives 2 * s
            // towards the eye. Beyond the focus distance the factor turns negative and the point
            // lies behind the window.
            back[j] = Offset(far, Unit(Diff(near, far)), (focusDistance - backDistance) * s);
        }
        if (!(flags & kBackClipOff)) {
            SetColour(viewport, 100, 128, 128, kClipBandTransparency);
            _dPoint3d band[5] = {f[k], back[0], back[1], f[k + 1], f[k]};
            geom->DrawShape3d(5, band, true, nullptr);
        }
        if (!(flags & kFrontClipOff)) {
            SetColour(viewport, EdgeColour(5, viewport, 0, viewNumber));
            DrawLine(geom, front[0], front[1]);
        }
    }
}
