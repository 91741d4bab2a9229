// Graphics point arrays: B-spline primitives sampled for length, and spaced points along them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Bspline.h"
#include "velahost/XenGeometry.h"
#include "velahost/XenModel.h"

// Turns distances along B-spline curves into points by way of sampled tables. Adding a curve
// stores a copy of it, with a primitive at the same index that lists curve parameters against
// cumulative length. Spaced points are looked up in the tables of a source array and appended as
// samples to a destination array, where getCount and getComplete read them. An array comes from
// grab and is released by drop, which also frees the curve copies.
struct XenGraphicsPointArray {
    struct Primitive {
        // Runs parallel to lengths: entry i of both describes the same sample, and both are in
        // ascending order.
        std::vector<double> params;   // fine samples of the curve parameter
        std::vector<double> lengths;  // cumulative length at each sample
        double start = 0, end = 0;
    };
    struct Sample {
        DPoint3d point;
        // Index into the primitives of the source array, not of the array that holds the sample.
        int primitive;
        // Share of the curve's parameter range, which in general differs from the share of its
        // length.
        double fraction;
    };
    std::vector<Primitive> primitives;
    std::vector<xnbspline> curves;  // copies, freed with the array
    std::vector<Sample> samples;
    ~XenGraphicsPointArray() {
        for (auto& c : curves) xenBspline_freeCurve(&c);
    }
};

namespace {
constexpr int kSamplesPerPole = 64;

double TotalLength(const XenGraphicsPointArray* a) {
    double l = 0;
    for (auto& p : a->primitives) l += p.lengths.empty() ? 0 : p.lengths.back();
    return l;
}
}  // namespace

extern "C" {

GPArrayP jxenGraphicsPointArray_grab() {
    return new XenGraphicsPointArray;
}
void jxenGraphicsPointArray_drop(GPArrayP array) {
    delete array;
}

// Array contents change only after the copy and its table are complete, so an error leaves the
// array as it was.
StatusInt xenGPA_addBsplineCurve(GPArrayP array, const xnbspline* curve) {
    double a, b;
    if (!array || xenBspline_getParameterRange(&a, &b, curve) != XEN_SUCCESS) return XEN_ERROR;
    std::vector<DPoint3d> poles(curve->poles, curve->poles + curve->numPoles);
    std::vector<double> knots(curve->knots, curve->knots + curve->numKnots), weights;
    if (curve->rational && curve->weights) weights.assign(curve->weights, curve->weights + curve->numPoles);
    xnbspline copy;
    if (!velahost::MakeCurve(&copy, curve->order, poles, knots, weights.empty() ? nullptr : &weights))
        return XEN_ERROR;
    XenGraphicsPointArray::Primitive p;
    p.start = a;
    p.end = b;
    // Samples within each knot span, so that corners at knots are kept exactly.
    std::vector<double> breaks{a};
    // Walks the interior knots; the strict comparison skips repeats. Knots 0,0,0,0,0.5,0.5,1,1,1,1
    // of order 4 with 6 poles give breaks 0, 0.5, 1.
    for (int k = curve->order; k < curve->numPoles; ++k)
        if (curve->knots[k] > breaks.back() && curve->knots[k] < b) breaks.push_back(curve->knots[k]);
    breaks.push_back(b);
    // Shares 64 samples per pole among the spans, at least 16 each: 6 poles and 2 spans give 192
    // per span.
    int perSpan = std::max(16, kSamplesPerPole * curve->numPoles / int(breaks.size() - 1));
    std::vector<double> us;
    // Each span leaves out its end, which the next span supplies as its start; the final end is
    // added after the loop.
    for (size_t s = 0; s + 1 < breaks.size(); ++s)
        for (int i = 0; i < perSpan; ++i) us.push_back(breaks[s] + (breaks[s + 1] - breaks[s]) * i / perSpan);
    us.push_back(b);
    DPoint3d prev{};
    double acc = 0;
    for (size_t i = 0; i < us.size(); ++i) {
        double u = us[i];
        DPoint3d q;
        xenBspline_evaluateCurvePoint(&q, nullptr, &copy, u);
        // Length is the sum of chords between samples, so the first entry is 0.
        if (i > 0) acc += xenVec_distance(&prev, &q);
        prev = q;
        p.params.push_back(u);
        p.lengths.push_back(acc);
    }
    array->primitives.push_back(std::move(p));
    array->curves.push_back(copy);
    return XEN_SUCCESS;
}

// Counts spaced points, not curves: an array that has just been given curves reports 0.
int jxenGraphicsPointArray_getCount(GPArrayP array) {
    return array ? int(array->samples.size()) : 0;
}

// Works from the curves, not from the spaced points. Either output may be null; a path without
// length has its centroid at the origin.
StatusInt jxenGraphicsPointArray_getPathCentroidExt(GPArrayP array, DPoint3d* centroid, double* length) {
    if (!array || array->primitives.empty()) return XEN_ERROR;
    if (length) *length = TotalLength(array);
    if (centroid) {
        DPoint3d c{0, 0, 0};
        double total = 0;
        for (size_t k = 0; k < array->primitives.size(); ++k) {
            const auto& p = array->primitives[k];
            for (size_t i = 1; i < p.params.size(); ++i) {
                DPoint3d q0, q1;
                xenBspline_evaluateCurvePoint(&q0, nullptr, &array->curves[k], p.params[i - 1]);
                xenBspline_evaluateCurvePoint(&q1, nullptr, &array->curves[k], p.params[i]);
                double l = p.lengths[i] - p.lengths[i - 1];
                // Each chord's midpoint is weighted by its length: lengths 2 and 6 with midpoints
                // at 1 and 5 give (2 + 30) / 8 = 4.
                c = {c.x + (q0.x + q1.x) * 0.5 * l, c.y + (q0.y + q1.y) * 0.5 * l,
                     c.z + (q0.z + q1.z) * 0.5 * l};
                total += l;
            }
        }
        *centroid = total > 0 ? DPoint3d{c.x / total, c.y / total, c.z / total} : DPoint3d{0, 0, 0};
    }
    return XEN_SUCCESS;
}

// Spacings add up from startOffset, where no point is placed itself: offset 1 with spacings 2 and
// 3 gives points at 3 and 6. Samples already in dest are kept.
StatusInt jxenGraphicsPointArray_addSpacedPoints(GPArrayP dest, GPArrayP source, const double* spacings,
                                                 int count, double startOffset, double, int) {
    if (!dest || !source || source->primitives.empty() || (count > 0 && !spacings)) return XEN_ERROR;
    double total = TotalLength(source);
    double s = startOffset;
    for (int i = 0; i < count; ++i) {
        s += spacings[i];
        // The small tolerance keeps a last point that rounding pushed just past the end, and
        // target then pulls it back. The first distance truly beyond the path ends the loop, still
        // with success.
        if (s > total * (1 + 1e-12) + 1e-12) break;
        double target = std::min(s, total);
        // Find the primitive and the parameter at arc length target.
        double before = 0;
        for (size_t k = 0; k < source->primitives.size(); ++k) {
            const auto& p = source->primitives[k];
            double len = p.lengths.back();
            // A distance exactly at a join belongs to the earlier curve, and the last curve takes
            // whatever remains.
            if (target > before + len && k + 1 < source->primitives.size()) {
                before += len;
                continue;
            }
            double local = std::clamp(target - before, 0.0, len);
            size_t j =
                size_t(std::lower_bound(p.lengths.begin(), p.lengths.end(), local) - p.lengths.begin());
            // Keeps a sample before j available, even for distance 0, where the search returns the
            // first entry.
            j = std::clamp<size_t>(j, 1, p.lengths.size() - 1);
            double l0 = p.lengths[j - 1], l1 = p.lengths[j];
            // Position between the two samples: local 3 between lengths 2 and 4 gives 0.5. Equal
            // lengths give 0 and avoid a division by zero.
            double f = l1 > l0 ? (local - l0) / (l1 - l0) : 0.0;
            double u = p.params[j - 1] + (p.params[j] - p.params[j - 1]) * f;
            DPoint3d q;
            // Evaluating the curve at the interpolated parameter puts the point on the curve
            // itself, not on the chord.
            xenBspline_evaluateCurvePoint(&q, nullptr, &source->curves[k], u);
            double fraction = p.end > p.start ? (u - p.start) / (p.end - p.start) : 0.0;
            dest->samples.push_back({q, int(k), fraction});
            break;
        }
    }
    return XEN_SUCCESS;
}

// Any output may be null; an index out of range leaves them all unchanged.
StatusInt jxenGraphicsPointArray_getComplete(GPArrayP array, int index, DPoint3d* point, int* primitiveIndex,
                                             double* fraction) {
    if (!array || index < 0 || index >= int(array->samples.size())) return XEN_ERROR;
    const auto& s = array->samples[index];
    if (point) *point = s.point;
    if (primitiveIndex) *primitiveIndex = s.primitive;
    if (fraction) *fraction = s.fraction;
    return XEN_SUCCESS;
}

// Reverses the fraction stored with a sample, so it needs the array that holds the curves. A range
// of 2 to 6 with fraction 0.25 gives 3; fractions outside 0 to 1 extrapolate.
StatusInt jxenGraphicsPointArray_primitiveFractionToApplicationParameter(GPArrayP array, double* param,
                                                                         int primitiveIndex,
                                                                         double fraction) {
    if (!array || !param || primitiveIndex < 0 || primitiveIndex >= int(array->primitives.size()))
        return XEN_ERROR;
    const auto& p = array->primitives[primitiveIndex];
    *param = p.start + (p.end - p.start) * fraction;
    return XEN_SUCCESS;
}

}  // extern "C"
