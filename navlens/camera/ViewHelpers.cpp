/*
 * Reads the state of a host view and converts it to plain geometry: a world-space looking
 * direction, or a pixel position scaled to the window's half sizes. Both functions check the view
 * number before using it and fill in just the outputs that were passed. They query the host anew
 * on each call and keep nothing.
 */
#include "camera/ViewHelpers.h"

#include <cmath>

#include "camera/VectorOps.h"
#include "velahost/XenGeometry.h"
#include "velahost/XenView.h"

using namespace navlens_vec;

void GetViewDirection(DVec3d* direction, ScreenRect* contentRect, DPoint3d* target, int view) {
    // Cleared first, so that each early return below leaves a zero direction.
    if (direction) *direction = Vec(0.0, 0.0, 0.0);
    if (view < 0 || view >= XEN_MAX_VIEWS || !xenView_isActive(view) || !xenView_isVisible(view)) return;

    ScreenRect rect{};
    xenWindow_contentRectGetGlobal(&rect, xenWindow_viewWindowGet(view));
    DPoint3d from{}, to{};
    if (xenView_getDisplayControl(XEN_DISPLAY_CAMERA, view) == 1) {
        if (xenView_getCameraParameters(&from, &to, nullptr, nullptr, nullptr, nullptr, nullptr, view) !=
            XEN_SUCCESS)
            return;
    } else {
        DPoint3d origin{};
        DVec3d delta{};
        rotMatrix rotation{};
        if (xenView_getViewBox(&origin, &delta, &rotation, nullptr, view) != XEN_SUCCESS) return;
        DPoint3d backCentre = Pt(delta.x * 0.5, delta.y * 0.5, 0.0);
        DPoint3d frontCentre = Pt(delta.x * 0.5, delta.y * 0.5, delta.z);
        // The face centres are in view axes; the transposed rotation turns them to world axes, and
        // the box origin is added afterwards because it is not rotated.
        xenRMatrix_multiplyTransposePoint(&from, &rotation, &backCentre);
        xenRMatrix_multiplyTransposePoint(&to, &rotation, &frontCentre);
        from = Offset(from, AsVec(origin));
        to = Offset(to, AsVec(origin));
    }
    if (direction) *direction = Unit(Diff(to, from));
    if (contentRect) *contentRect = rect;
    if (target) *target = to;
}

int ViewPointToUnit(double* x, double* y, double* radius, double* angle, const double screenPoint[2],
                    int view) {
    ScreenRect rect{};
    if (!screenPoint || view < 0 || view >= XEN_MAX_VIEWS ||
        xenWindow_contentRectGetGlobal(&rect, xenWindow_viewWindowGet(view)) != XEN_SUCCESS)
        return XEN_ERROR;
    double halfW = (rect.right - rect.left) * 0.5;
    double halfH = (rect.bottom - rect.top) * 0.5;
    // For a window from 100 to 300, halfW is 100 and pixel 250 gives 0.5. The y line subtracts the
    // other way round because pixels count downwards.
    double ux = halfW != 0.0 ? (screenPoint[0] - rect.left - halfW) / halfW : 0.0;
    double uy = halfH != 0.0 ? (rect.top + halfH - screenPoint[1]) / halfH : 0.0;
    if (x) *x = ux;
    if (y) *y = uy;
    if (radius) *radius = std::sqrt(ux * ux + uy * uy);
    if (angle) *angle = std::atan2(ux, uy);
    return XEN_SUCCESS;
}
