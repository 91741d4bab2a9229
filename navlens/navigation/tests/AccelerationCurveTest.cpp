// The acceleration curve against hand-computed values, and changing its breakpoints and values.
#include <gtest/gtest.h>

#include <cmath>

#include "navigation/AccelerationCurve.h"

namespace {

class AccelerationCurveTest : public ::testing::Test {
  protected:
    void TearDown() override {
        SetSpeedCurveBreakpoints(nullptr);
        SetSpeedCurveValues(nullptr);
    }
};

TEST_F(AccelerationCurveTest, DefaultCurve) {
    struct Case {
        double range;
        int deflection;
        double expected;
    };
    const Case cases[] = {
        {400, 24, 0.0},  // below 25 pixels nothing moves, whatever the range
        {30, 24, 0.0},     {30, -24, 0.0}, {400, 25, 0.00390625},  // r = 0.0625: ((0.0625 - 0.05) / 0.2)^2
        {400, 100, 1.0},                                           // r = 0.25
        {400, 60, 0.25},                                           // r = 0.15: half way, 0.5^2
        {400, 190, 3.0},                                           // r = 0.475: half way between 1 and 5
        {400, 280, 5.0},                                           // r = 0.7
        {400, 400, 20.0},                                          // r = 1: the window edge
        {400, -100, -1.0},                                         // the sign follows the deflection
        {400, -280, -5.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(AccelerationCurve(c.range, c.deflection), c.expected, 1e-12)
            << "range " << c.range << " deflection " << c.deflection;
    }
}

TEST_F(AccelerationCurveTest, KeepsRisingBeyondTheWindowEdge) {
    // r = 1.3: f = 2, (-sqrt 5 + 2 sqrt 20)^2 = (3 sqrt 5)^2 = 45.
    EXPECT_NEAR(AccelerationCurve(400, 520), 45.0, 1e-9);
}

TEST_F(AccelerationCurveTest, RangeThatIsNotPositiveGivesNoSpeed) {
    EXPECT_EQ(AccelerationCurve(0.0, 100), 0.0);
    EXPECT_EQ(AccelerationCurve(-10.0, 100), 0.0);
}

TEST_F(AccelerationCurveTest, NewValuesRecomputeTheRoots) {
    const double values[4] = {0.0, 2.0, 9.0, 16.0};
    SetSpeedCurveValues(values);
    EXPECT_DOUBLE_EQ(speedCurve().rootValue2, 3.0);
    EXPECT_DOUBLE_EQ(speedCurve().rootValue3, 4.0);
    EXPECT_NEAR(AccelerationCurve(400, 100), 4.0, 1e-12);  // the second value squared
    EXPECT_NEAR(AccelerationCurve(400, 280), 9.0, 1e-12);
    EXPECT_NEAR(AccelerationCurve(400, 400), 16.0, 1e-12);
    SetSpeedCurveValues(nullptr);
    EXPECT_NEAR(AccelerationCurve(400, 400), 20.0, 1e-12);
}

TEST_F(AccelerationCurveTest, NegativeValuesNeverGiveNaN) {
    const double values[4] = {0.0, 1.0, -5.0, -20.0};
    SetSpeedCurveValues(values);
    EXPECT_FALSE(std::isnan(AccelerationCurve(400, 400)));
    EXPECT_FALSE(std::isnan(AccelerationCurve(400, 300)));
}

TEST_F(AccelerationCurveTest, NewBreakpoints) {
    const double breakpoints[4] = {0.1, 0.5, 0.8, 1.0};
    SetSpeedCurveBreakpoints(breakpoints);
    EXPECT_EQ(AccelerationCurve(400, 40), 0.0);            // r = 0.1: at the first breakpoint
    EXPECT_NEAR(AccelerationCurve(400, 200), 1.0, 1e-12);  // r = 0.5
    EXPECT_NEAR(AccelerationCurve(400, 320), 5.0, 1e-12);  // r = 0.8
    const double coincide[4] = {0.1, 0.5, 0.5, 1.0};       // an empty segment divides by nothing
    SetSpeedCurveBreakpoints(coincide);
    EXPECT_NEAR(AccelerationCurve(400, 200), 1.0, 1e-12);
}

}  // namespace
