/*
 * Keeps the shared speed curve and evaluates it piece by piece: the setters replace its
 * breakpoints or values, and AccelerationCurve reads whatever they last stored, finding the
 * segment from the deflection's size and restoring its sign at the end.
 */
#include "navigation/AccelerationCurve.h"

#include <cmath>
#include <cstdlib>

void SetSpeedCurveBreakpoints(const double* breakpoints) {
    static constexpr double kDefaults[4] = {0.05, 0.25, 0.7, 1.0};
    const double* source = breakpoints ? breakpoints : kDefaults;
    for (int i = 0; i < 4; ++i) speedCurve().breakpoints[i] = source[i];
}

void SetSpeedCurveValues(const double* values) {
    static constexpr double kDefaults[4] = {0.0, 1.0, 5.0, 20.0};
    const double* source = values ? values : kDefaults;
    for (int i = 0; i < 4; ++i) speedCurve().values[i] = source[i];
    // AccelerationCurve reads these stored roots in its last segment, so they must change together
    // with the values.
    speedCurve().rootValue2 = std::sqrt(std::fmax(speedCurve().values[2], 0.0));
    speedCurve().rootValue3 = std::sqrt(std::fmax(speedCurve().values[3], 0.0));
}

namespace {

// Fraction of the way from a to b at which r lies; 1 when the two breakpoints coincide.
double Fraction(double r, double a, double b) {
    return b != a ? (r - a) / (b - a) : 1.0;
}

}  // namespace

double AccelerationCurve(double range, int deflection) {
    const int magnitude = std::abs(deflection);
    if (magnitude < 25 || !(range > 0.0)) return 0.0;
    const SpeedCurve& c = speedCurve();
    const double r = magnitude / range;
    double value = 0.0;
    if (r <= c.breakpoints[0]) {
        value = 0.0;
    } else if (r <= c.breakpoints[1]) {
        const double f = Fraction(r, c.breakpoints[0], c.breakpoints[1]);
        // Interpolates first, then squares: with the defaults, r = 0.15 gives f = 0.5, v = 0.5 and
        // a value of 0.25.
        const double v = (1.0 - f) * c.values[0] + f * c.values[1];
        value = v * v;
    } else if (r <= c.breakpoints[2]) {
        const double f = Fraction(r, c.breakpoints[1], c.breakpoints[2]);
        value = (1.0 - f) * c.values[1] + f * c.values[2];
    } else {
        // Nothing limits f to 1, so beyond the last breakpoint the speed keeps rising: with the
        // defaults, r = 1.0 gives 20 and r = 1.3 gives 45.
        const double f = Fraction(r, c.breakpoints[2], c.breakpoints[3]);
        const double v = (1.0 - f) * c.rootValue2 + f * c.rootValue3;
        value = v * v;
    }
    return deflection < 0 ? -value : value;
}
