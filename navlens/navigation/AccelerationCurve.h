// AccelerationCurve: turns a mouse deflection into a speed multiplier for continuous navigation.
//
// The curve has four breakpoints (fractions of the distance from the anchor to the window edge)
// and four values. It rises quadratically from the first to the second value, linearly to the
// third, and along the square of a line between the roots of the third and fourth values beyond.
//
// Thread-safety: the curve is plug-in state of the host's user-interface thread; no locking.
#pragma once

struct SpeedCurve {
    double breakpoints[4] = {0.05, 0.25, 0.7, 1.0};
    double values[4] = {0.0, 1.0, 5.0, 20.0};
    double rootValue2 = 2.23606797749979;  // square root of values[2]
    double rootValue3 = 4.47213595499958;  // square root of values[3]
};

// The curve in use; the speed-curve key-ins change it.
SpeedCurve& speedCurve();  // a part of the plug-in state (state/PluginState.h)

// Sets the four breakpoints; null restores 0.05, 0.25, 0.7, 1.0.
void SetSpeedCurveBreakpoints(const double* breakpoints);

// Sets the four values and recomputes the two square roots; null restores 0, 1, 5, 20.
// A negative third or fourth value takes the root of 0, so the curve never yields NaN.
void SetSpeedCurveValues(const double* values);

// Speed multiplier for a deflection in pixels, range being the largest distance in pixels from the
// anchor to the window edge along the axis. 0 below 25 pixels or for a range that is not positive;
// otherwise the curve value at |deflection| / range with the sign of the deflection.
double AccelerationCurve(double range, int deflection);
