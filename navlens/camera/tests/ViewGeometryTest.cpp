// The free geometric functions: lens angle and window size, clamping, verticality, roll of an up
// vector, rotations from angles, offsets and window rectangles.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/ViewGeometry.h"

namespace {

// Checks the geometric functions against results worked out by hand or, for the rotation matrix,
// by a second route that multiplies elementary rotations. No host session is involved; points,
// vectors and angles go in directly. Lens and roll angles are in degrees, while
// SetRotationFromAngles takes radians. RollAngle and OffsetPoint are also called with a null
// output pointer, which they have to accept.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-9;

TEST(LensAngle, HalfWidthAndLensAngleAreInverse) {
    struct Case {
        double halfWidth;
        _dPoint3d p, q;
        double angle;
    };
    // Half width is the distance from p to q times tan(angle / 2): 1 at distance sqrt(3) gives a
    // half angle of 30, so 60 in all. Direction and position do not matter.
    const Case cases[] = {
        {1.0, {0, 0, 0}, {1, 0, 0}, 90.0},
        {1.0, {0, 0, 0}, {0, 0, -std::sqrt(3.0)}, 60.0},
        {2.0, {1, 1, 1}, {1, 1, 3}, 90.0},
        {0.0, {0, 0, 0}, {5, 0, 0}, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(LensAngleFromHalfWidth(c.halfWidth, c.p, c.q), c.angle, kTol);
        EXPECT_NEAR(HalfWidthFromLensAngle(c.angle, c.p, c.q), c.halfWidth, kTol);
    }
}

TEST(LensAngle, ClampKeepsTheRange) {
    // Both ends, 0.01 and 170, belong to the range and pass through unchanged.
    const double cases[][2] = {{200, 170}, {170, 170}, {169.9, 169.9}, {0, 0.01}, {0.01, 0.01}, {-5, 0.01}};
    for (const auto& c : cases) {
        double angle = c[0];
        ClampLensAngle(angle);
        EXPECT_EQ(angle, c[1]) << "from " << c[0];
    }
}

TEST(IsNearlyVertical, ThresholdIsOnTheZComponent) {
    EXPECT_TRUE(IsNearlyVertical({0, 0, 1}, {0, 0, 0}));
    // Points down and is 5 long, so neither the sign nor the length of the vector may affect the
    // answer.
    EXPECT_TRUE(IsNearlyVertical({0, 0, -5}, {0, 0, 0}));
    // cos 2° = 0.99939 is still vertical; cos 3° = 0.99863 is not.
    double a2 = 2.0 * kPi / 180.0, a3 = 3.0 * kPi / 180.0;
    EXPECT_TRUE(IsNearlyVertical({std::sin(a2), 0, std::cos(a2)}, {0, 0, 0}));
    EXPECT_FALSE(IsNearlyVertical({std::sin(a3), 0, std::cos(a3)}, {0, 0, 0}));
    EXPECT_FALSE(IsNearlyVertical({1, 0, 0}, {0, 0, 0}));
}

TEST(RollAngle, LevelAndRolledViews) {
    struct Case {
        const char* name;
        _dVec3d up;
        _dPoint3d a, b;
        double roll;
    };
    // For a view along +x, left is +y, so an up vector (0, 0.5, 0.866) leans 30 degrees left. The
    // same lean to the right gives 330, not -30.
    double s = std::sin(30.0 * kPi / 180.0), c = std::cos(30.0 * kPi / 180.0);
    double tiny = 1e-6;
    const Case cases[] = {
        {"level", {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, 0.0},
        // up leaning to the left of a view along +x: roll 30 (counter-clockwise seen from behind)
        {"rolled left", {0, s, c}, {0, 0, 0}, {1, 0, 0}, 30.0},
        {"rolled right", {0, -s, c}, {0, 0, 0}, {1, 0, 0}, 330.0},
        {"upside down", {0, 0, -1}, {0, 0, 0}, {0, 1, 0}, 180.0},
        {"just below 360", {0, -tiny, 1}, {0, 0, 0}, {1, 0, 0}, 360.0 - tiny * 180.0 / kPi},
    };
    for (const Case& t : cases) {
        int vertical = 0;
        EXPECT_NEAR(RollAngle(&vertical, t.up, t.a, t.b), t.roll, 1e-7) << t.name;
        EXPECT_EQ(vertical, 0) << t.name;
    }
    int vertical = 0;
    // Even a lean of a millionth of a radian to the right must stay below 360 and not round up to
    // it.
    EXPECT_LT(RollAngle(&vertical, {0, -tiny, 1}, {0, 0, 0}, {1, 0, 0}), 360.0);
}

TEST(RollAngle, VerticalAxisGivesTheDirectionOfUp) {
    struct Case {
        _dVec3d up;
        double angle;
    };
    // With a vertical axis the result is the direction of up in the xy plane, counted from +x
    // towards +y.
    const Case cases[] = {{{1, 0, 0}, 0.0}, {{0, 1, 0}, 90.0}, {{-1, 0, 0}, 180.0}, {{0, -1, 0}, 270.0}};
    for (const Case& t : cases) {
        int vertical = 0;
        EXPECT_NEAR(RollAngle(&vertical, t.up, {0, 0, 10}, {0, 0, 0}), t.angle, 1e-9);
        EXPECT_EQ(vertical, 1);
    }
    EXPECT_NEAR(RollAngle(nullptr, {0, 1, 0}, {0, 0, 0}, {0, 0, 10}), 90.0, 1e-9);
}

// Rz(c)·Ry(b)·Rx(a) built from the elementary rotations.
void Multiply(double out[3][3], const double a[3][3], const double b[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            out[i][j] = 0;
            for (int k = 0; k < 3; ++k) out[i][j] += a[i][k] * b[k][j];
        }
}

TEST(SetRotationFromAngles, EqualsProductOfAxisRotationsAndKeepsTranslation) {
    const double angles[][3] = {{0, 0, 0}, {0.3, -1.1, 2.5}, {kPi, kPi / 2, -kPi / 3}, {-0.7, 0.2, 0.01}};
    for (const auto& ang : angles) {
        double a = ang[0], b = ang[1], c = ang[2];
        double rx[3][3] = {{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}};
        double ry[3][3] = {{std::cos(b), 0, std::sin(b)}, {0, 1, 0}, {-std::sin(b), 0, std::cos(b)}};
        double rz[3][3] = {{std::cos(c), -std::sin(c), 0}, {std::sin(c), std::cos(c), 0}, {0, 0, 1}};
        double ryx[3][3], expected[3][3];
        Multiply(ryx, ry, rx);
        // The x rotation acts first and so stands rightmost; rotations do not commute, and another
        // order would give a different matrix.
        Multiply(expected, rz, ryx);
        transform t{};
        t.form3d[0][3] = 7, t.form3d[1][3] = 8, t.form3d[2][3] = 9;
        SetRotationFromAngles(t, a, b, c);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(t.form3d[i][j], expected[i][j], 1e-12);
        EXPECT_EQ(t.form3d[0][3], 7);
        EXPECT_EQ(t.form3d[1][3], 8);
        EXPECT_EQ(t.form3d[2][3], 9);
    }
}

TEST(OffsetPointAndClosedRectangle, Values) {
    _dPoint3d out{};
    // The base point comes last: 1 + 2, 1 + 3 and 1 - 4 give (3, 4, -3).
    OffsetPoint(&out, {1, 0, 0}, 2, {0, 1, 0}, 3, {0, 0, 1}, -4, {1, 1, 1});
    EXPECT_EQ(out.x, 3);
    EXPECT_EQ(out.y, 4);
    EXPECT_EQ(out.z, -3);
    OffsetPoint(nullptr, {1, 0, 0}, 2, {0, 1, 0}, 3, {0, 0, 1}, -4, {1, 1, 1});

    ClosedRectanglePoints r;
    // The corners are the centre (10, 0, 0) plus or minus two half-side vectors, a rectangle of 4
    // by 2. The fifth point repeats the first to close the outline.
    ClosedRectangle(r, {10, 0, 0}, {0, 2, 0}, {0, 0, 1});
    const double expected[5][3] = {{10, -2, -1}, {10, 2, -1}, {10, 2, 1}, {10, -2, 1}, {10, -2, -1}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r[i].x, expected[i][0]);
        EXPECT_EQ(r[i].y, expected[i][1]);
        EXPECT_EQ(r[i].z, expected[i][2]);
    }
}

}  // namespace
