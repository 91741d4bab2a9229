// B-spline helpers of the host: building curves from elements and stroking elements.
#pragma once

#include <vector>

#include "Model.h"

namespace velahost {

// A new curve record (arrays malloc'ed; free with xenBspline_freeCurve). False on bad input.
bool MakeCurve(xnbspline* out, int order, const std::vector<DPoint3d>& poles,
               const std::vector<double>& knots, const std::vector<double>* weights);
std::vector<double> ClampedUniformKnots(int numPoles, int order);
// The element as one B-spline curve; false for meshes or degenerate elements (out zeroed).
bool ElementToCurve(xnbspline* out, const Element& element);
std::vector<DPoint3d> StrokeCurve(const xnbspline& curve, int samples);
// The element's curve as a polyline (empty for meshes).
std::vector<DPoint3d> StrokeElement(const Element& element);

}  // namespace velahost
