// B-spline curves: conversion of elements, evaluation, nearest point, reversal.
#include "Bspline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Model.h"
#include "ViewportImpl.h"
#include "velahost/XenGeometry.h"

namespace velahost {

namespace {

// Finds k with knots[k] <= u < knots[k + 1], kept within p..n so that DeBoor can read poles k - p
// to k. Order 3, knots 0 0 0 .5 1 1 1, u = .5: lo = 2 and hi = 4, mid = 3 is not above u, so the
// result is 3.
int FindSpan(const xnbspline& c, double u) {
    int p = c.order - 1;
    int n = c.numPoles - 1;
    // At the end of the range no half-open span holds u, so the last one is used; without this the
    // end point of the curve could not be evaluated.
    if (u >= c.knots[n + 1]) return n;
    if (u <= c.knots[p]) return p;
    int lo = p, hi = n + 1;
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (u < c.knots[mid])
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

// Homogeneous de Boor at u; returns the point (w = 1 when not rational).
DPoint4d DeBoor(const xnbspline& c, double u, int order, const DPoint4d* poles, const double* knots,
                int numPoles) {
    // A shallow copy made only to pass the given order, pole count and knots to FindSpan. It
    // borrows the arrays, so it must not be freed; the const_cast is harmless because FindSpan
    // only reads.
    xnbspline tmp = c;
    tmp.order = order;
    tmp.numPoles = numPoles;
    tmp.knots = const_cast<double*>(knots);
    int p = order - 1;
    int k = FindSpan(tmp, u);
    std::vector<DPoint4d> d(p + 1);
    for (int j = 0; j <= p; ++j) d[j] = poles[j + k - p];
    for (int r = 1; r <= p; ++r) {
        // j runs downwards because d[j - 1] must still hold the value of the previous round when
        // d[j] is computed in place.
        for (int j = p; j >= r; --j) {
            double den = knots[j + 1 + k - r] - knots[j + k - p];
            // Repeated knots can make an interval of zero length; a = 0 then takes d[j - 1]
            // instead of dividing by zero.
            double a = den != 0 ? (u - knots[j + k - p]) / den : 0.0;
            d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y,
                    (1 - a) * d[j - 1].z + a * d[j].z, (1 - a) * d[j - 1].w + a * d[j].w};
        }
    }
    return d[p];
}

// Multiplies each pole by its weight, so the poles in a curve record are plain positions, not
// weighted ones. A pole (2, 0, 0) with weight 0.5 becomes (1, 0, 0, 0.5); dividing by w after the
// evaluation undoes this.
std::vector<DPoint4d> Homogeneous(const xnbspline& c) {
    std::vector<DPoint4d> h(c.numPoles);
    for (int i = 0; i < c.numPoles; ++i) {
        double w = c.rational && c.weights ? c.weights[i] : 1.0;
        h[i] = {c.poles[i].x * w, c.poles[i].y * w, c.poles[i].z * w, w};
    }
    return h;
}

}  // namespace

// The test that the evaluating functions rely on before they index the arrays: at least one full
// span of poles, and exactly numPoles + order knots. It does not check that the knots ascend.
bool Valid(const xnbspline* c) {
    return c && c->order >= 2 && c->numPoles >= c->order && c->poles && c->knots &&
           c->numKnots == c->numPoles + c->order;
}

bool MakeCurve(xnbspline* out, int order, const std::vector<DPoint3d>& poles,
               const std::vector<double>& knots, const std::vector<double>* weights) {
    // Zeroing comes first, so a record refused below can still be given to xenBspline_freeCurve.
    // It also forgets any arrays out held, so a filled record has to be freed by the caller
    // beforehand.
    std::memset(out, 0, sizeof(*out));
    if (order < 2 || int(poles.size()) < order || knots.size() != poles.size() + order) return false;
    out->order = order;
    out->numPoles = int(poles.size());
    out->numKnots = int(knots.size());
    out->poles = static_cast<DPoint3d*>(std::malloc(sizeof(DPoint3d) * poles.size()));
    out->knots = static_cast<double*>(std::malloc(sizeof(double) * knots.size()));
    std::copy(poles.begin(), poles.end(), out->poles);
    std::copy(knots.begin(), knots.end(), out->knots);
    // The weights are copied by their own count, so the caller must pass one for each pole.
    if (weights) {
        out->rational = 1;
        out->weights = static_cast<double*>(std::malloc(sizeof(double) * weights->size()));
        std::copy(weights->begin(), weights->end(), out->weights);
    }
    return true;
}

// The end knots are repeated order times, which makes the curve start and end on its outer poles.
// 5 poles of order 3 have 3 spans and give 0 0 0 1/3 2/3 1 1 1, that is 5 + 3 knots.
std::vector<double> ClampedUniformKnots(int numPoles, int order) {
    std::vector<double> k;
    int spans = numPoles - order + 1;
    for (int i = 0; i < order; ++i) k.push_back(0.0);
    for (int i = 1; i < spans; ++i) k.push_back(double(i) / spans);
    for (int i = 0; i < order; ++i) k.push_back(1.0);
    return k;
}

bool ElementToCurve(xnbspline* out, const Element& e) {
    switch (e.type) {
        case XEN_ELEM_LINESTRING:
        case XEN_ELEM_SHAPE: {
            std::vector<DPoint3d> pts = e.points;
            // A shape stores its first point once; repeating it here adds the closing edge.
            if (e.type == XEN_ELEM_SHAPE && !pts.empty()) pts.push_back(pts[0]);
            if (pts.size() < 2) return false;
            // Order 2 with knots at the cumulative chord lengths (normalised).
            std::vector<double> knots{0.0};
            double total = 0;
            std::vector<double> acc{0.0};
            // The parameter grows with the length along the line. Points at x = 0, 1 and 4 give
            // lengths 0, 1, 4 and the knots 0 0 .25 1 1, so u = .25 falls on the middle point.
            for (size_t i = 1; i < pts.size(); ++i) {
                total += xenVec_distance(&pts[i - 1], &pts[i]);
                acc.push_back(total);
            }
            // All points coincide, and the division below would be by zero.
            if (total <= 0) return false;
            for (double a : acc) knots.push_back(a / total);
            knots.push_back(1.0);
            bool ok = MakeCurve(out, 2, pts, knots, nullptr);
            out->closed = e.type == XEN_ELEM_SHAPE;
            return ok;
        }
        case XEN_ELEM_ARC: {
            // Rational quadratic: split the sweep into pieces of at most 90 degrees.
            const DEllipse3d& a = e.arc;
            if (a.sweep == 0) return false;
            // The small tolerance keeps a quarter turn that is a rounding error too long in one
            // piece. A full turn gives 4 pieces. With at most 90 degrees each, w stays at or above
            // about 0.707, so 1 / w is well behaved.
            int pieces = std::max(1, int(std::ceil(std::fabs(a.sweep) / (M_PI / 2) - 1e-9)));
            // A negative sweep gives a negative step and runs the same pieces backwards; the
            // cosine, and so the weight, stays positive.
            double step = a.sweep / pieces, w = std::cos(step / 2);
            auto at = [&](double t, double scale) {
                double c = std::cos(t) * scale, s = std::sin(t) * scale;
                return DPoint3d{a.center.x + a.vector0.x * c + a.vector90.x * s,
                                a.center.y + a.vector0.y * c + a.vector90.y * s,
                                a.center.z + a.vector0.z * c + a.vector90.z * s};
            };
            std::vector<DPoint3d> poles;
            std::vector<double> weights, knots{0, 0, 0};
            for (int i = 0; i < pieces; ++i) {
                double t0 = a.start + step * i;
                if (i == 0) {
                    poles.push_back(at(t0, 1.0));
                    weights.push_back(1.0);
                }
                // The middle pole lies where the tangents of the piece's two ends meet, which is 1
                // / w times as far from the centre as the arc. For a quarter of the unit circle w
                // = 0.7071 and the pole is (1, 1).
                poles.push_back(at(t0 + step / 2, 1.0 / w));
                weights.push_back(w);
                poles.push_back(at(t0 + step, 1.0));
                weights.push_back(1.0);
                // Each joint between pieces gets a double knot, so the curve passes through the
                // shared pole. Two pieces have 5 poles and the knots 0 0 0 .5 .5 1 1 1.
                if (i + 1 < pieces) {
                    knots.push_back(double(i + 1) / pieces);
                    knots.push_back(double(i + 1) / pieces);
                }
            }
            knots.insert(knots.end(), {1, 1, 1});
            bool ok = MakeCurve(out, 3, poles, knots, &weights);
            out->closed = std::fabs(std::fabs(a.sweep) - 2 * M_PI) < 1e-9;
            return ok;
        }
        case XEN_ELEM_BSPLINE: {
            std::vector<double> knots = e.knots;
            if (knots.empty()) knots = ClampedUniformKnots(int(e.points.size()), e.order);
            bool ok = MakeCurve(out, e.order, e.points, knots, nullptr);
            // Only the flag is carried over; the poles are not wrapped round to the start.
            out->closed = e.closed;
            return ok;
        }
        default:
            return false;
    }
}

// Gives samples + 1 points, both ends included, evenly spaced in the parameter and not in length.
// An invalid curve gives an empty list.
std::vector<DPoint3d> StrokeCurve(const xnbspline& c, int samples) {
    std::vector<DPoint3d> pts;
    double a, b;
    if (xenBspline_getParameterRange(&a, &b, &c) != XEN_SUCCESS) return pts;
    for (int i = 0; i <= samples; ++i) {
        DPoint3d p;
        xenBspline_evaluateCurvePoint(&p, nullptr, &c, a + (b - a) * i / samples);
        pts.push_back(p);
    }
    return pts;
}

std::vector<DPoint3d> StrokeElement(const Element& e) {
    switch (e.type) {
        case XEN_ELEM_LINESTRING:
            return e.points;
        case XEN_ELEM_SHAPE: {
            std::vector<DPoint3d> pts = e.points;
            if (!pts.empty()) pts.push_back(pts[0]);
            return pts;
        }
        case XEN_ELEM_ARC:
            return StrokeArc(e.arc);
        case XEN_ELEM_BSPLINE: {
            xnbspline c;
            std::vector<DPoint3d> pts;
            // 16 segments for each pole but at least 32: 2 poles give 32 segments, 5 give 80.
            if (ElementToCurve(&c, e)) pts = StrokeCurve(c, std::max(32, int(e.points.size()) * 16));
            // Also runs after a failed conversion: for this element type MakeCurve has zeroed the
            // record by then, and freeing null pointers does nothing.
            xenBspline_freeCurve(&c);
            return pts;
        }
        default:
            return {};
    }
}

}  // namespace velahost

using velahost::Valid;

extern "C" {

// Zeroing the record after the release makes a second call on it harmless and makes Valid refuse
// it.
void xenBspline_freeCurve(xnbspline* curve) {
    if (!curve) return;
    std::free(curve->poles);
    std::free(curve->knots);
    std::free(curve->weights);
    std::memset(curve, 0, sizeof(*curve));
}

// The curve is defined only between knots[order - 1] and knots[numPoles]; for knots that are not
// clamped this is narrower than the whole knot list.
StatusInt xenBspline_getParameterRange(double* start, double* end, const xnbspline* curve) {
    if (!Valid(curve)) return XEN_ERROR;
    if (start) *start = curve->knots[curve->order - 1];
    if (end) *end = curve->knots[curve->numPoles];
    return XEN_SUCCESS;
}

StatusInt xenBspline_evaluateCurvePoint(DPoint3d* point, DVec3d* tangent, const xnbspline* curve, double u) {
    if (!Valid(curve)) return XEN_ERROR;
    double a = curve->knots[curve->order - 1], b = curve->knots[curve->numPoles];
    // A parameter outside the range gives the nearer end point; it is neither extrapolated nor
    // wrapped round on a closed curve.
    u = std::clamp(u, a, b);
    std::vector<DPoint4d> h = velahost::Homogeneous(*curve);
    DPoint4d p = velahost::DeBoor(*curve, u, curve->order, h.data(), curve->knots, curve->numPoles);
    DPoint3d pt{p.x / p.w, p.y / p.w, p.z / p.w};
    if (point) *point = pt;
    if (tangent) {
        // Derivative of the homogeneous curve by its hodograph, then the quotient rule.
        int ord = curve->order, n = curve->numPoles;
        // The derivative is itself a B-spline with one pole fewer, one order lower and the outer
        // knot dropped at each end, hence n - 1, ord - 1 and knots + 1 in the call below. For
        // order 2 it is constant on each segment, so a corner takes the direction of the segment
        // that starts there.
        std::vector<DPoint4d> dq(n - 1);
        for (int i = 0; i < n - 1; ++i) {
            double den = curve->knots[i + ord] - curve->knots[i + 1];
            double f = den != 0 ? (ord - 1) / den : 0.0;
            dq[i] = {(h[i + 1].x - h[i].x) * f, (h[i + 1].y - h[i].y) * f, (h[i + 1].z - h[i].z) * f,
                     (h[i + 1].w - h[i].w) * f};
        }
        DPoint4d d{0, 0, 0, 0};
        if (n - 1 >= ord - 1) d = velahost::DeBoor(*curve, u, ord - 1, dq.data(), curve->knots + 1, n - 1);
        *tangent = {(d.x - pt.x * d.w) / p.w, (d.y - pt.y * d.w) / p.w, (d.z - pt.z * d.w) / p.w};
    }
    return XEN_SUCCESS;
}

StatusInt xenBspline_minimumDistanceToCurve(double* distance, DPoint3d* closest, double* param,
                                            const DPoint3d* testPoint, const xnbspline* curve) {
    if (!Valid(curve) || !testPoint) return XEN_ERROR;
    double a, b;
    xenBspline_getParameterRange(&a, &b, curve);
    // A coarse scan comes first because the distance can have several local minima, and the search
    // below would settle in just one of them.
    int samples = std::max(64, curve->numPoles * 32);
    double bestU = a, bestD = 1e300;
    for (int i = 0; i <= samples; ++i) {
        double u = a + (b - a) * i / samples;
        DPoint3d p;
        xenBspline_evaluateCurvePoint(&p, nullptr, curve, u);
        double d = xenVec_distance(&p, testPoint);
        if (d < bestD) {
            bestD = d;
            bestU = u;
        }
    }
    // Refine by golden-section search around the best sample.
    double lo = std::max(a, bestU - (b - a) / samples), hi = std::min(b, bestU + (b - a) / samples);
    // Each round keeps 0.618 of the bracket, so 60 rounds shrink it by a factor of about 3e-13.
    for (int it = 0; it < 60; ++it) {
        double m1 = lo + (hi - lo) * 0.382, m2 = lo + (hi - lo) * 0.618;
        DPoint3d p1, p2;
        xenBspline_evaluateCurvePoint(&p1, nullptr, curve, m1);
        xenBspline_evaluateCurvePoint(&p2, nullptr, curve, m2);
        if (xenVec_distance(&p1, testPoint) < xenVec_distance(&p2, testPoint))
            hi = m2;
        else
            lo = m1;
    }
    double u = 0.5 * (lo + hi);
    DPoint3d p;
    xenBspline_evaluateCurvePoint(&p, nullptr, curve, u);
    double d = xenVec_distance(&p, testPoint);
    // If the distance has more than one dip inside the bracket, the search can end in the worse
    // one; the best sample is then returned instead.
    if (d > bestD) {
        u = bestU;
        xenBspline_evaluateCurvePoint(&p, nullptr, curve, u);
        d = bestD;
    }
    if (distance) *distance = d;
    if (closest) *closest = p;
    if (param) *param = u;
    return XEN_SUCCESS;
}

StatusInt xenBspline_reverseCurve(xnbspline* out, const xnbspline* curve) {
    if (!Valid(curve) || !out) return XEN_ERROR;
    int n = curve->numPoles, m = curve->numKnots;
    std::vector<DPoint3d> poles(curve->poles, curve->poles + n);
    std::vector<double> knots(curve->knots, curve->knots + m), weights;
    if (curve->rational && curve->weights) weights.assign(curve->weights, curve->weights + n);
    std::reverse(poles.begin(), poles.end());
    std::reverse(weights.begin(), weights.end());
    double a = knots.front(), b = knots.back();
    std::vector<double> rk(m);
    // Mirrors the knots within their own range, so the parameter range stays the same while the
    // direction turns. 0 0 .25 1 1 becomes 0 0 .75 1 1. The weights are reversed together with
    // their poles.
    for (int i = 0; i < m; ++i) rk[i] = a + b - knots[m - 1 - i];
    int order = curve->order, closed = curve->closed;
    xnbspline result;
    velahost::MakeCurve(&result, order, poles, rk, weights.empty() ? nullptr : &weights);
    result.closed = closed;
    // out may be the input itself. The new arrays are complete by now, so the old ones can go; for
    // any other out the caller must have freed its arrays before the call.
    if (out == curve) xenBspline_freeCurve(out);
    *out = result;
    return XEN_SUCCESS;
}

}  // extern "C"
