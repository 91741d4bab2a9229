// Geometry calls of the host library, against hand-computed values.
#include <gtest/gtest.h>

#include <cmath>

#include "velahost/XenGeometry.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(GeometryTest, SignedPlanarAngle) {
    struct Case {
        DVec3d from, to, normal;
        double expected;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, kPi / 2},    // counter-clockwise seen from +z
        {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, -kPi / 2},  // the same seen from -z
        {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, kPi},       // half a turn is +pi, never -pi
        {{1, 0, 5}, {0, 2, -3}, {0, 0, 1}, kPi / 2},   // components along the normal are ignored
        {{0, 0, 1}, {1, 0, 0}, {0, 0, 1}, 0.0},        // a projection vanishes
        {{1, 0, 0}, {1, -1e-9, 0}, {0, 0, 1}, -1e-9},  // a small negative angle stays negative
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(xenVec_signedAngleBetweenVectors(&c.from, &c.to, &c.normal), c.expected, 1e-12)
            << c.from.x << "," << c.from.y << "," << c.from.z << " -> " << c.to.x << "," << c.to.y << ","
            << c.to.z;
    }
}

TEST(GeometryTest, LinePlaneIntersection) {
    DPoint3d out{9, 9, 9};
    DPoint3d p{0, 0, 10}, planePoint{5, 5, 2};
    DVec3d down{0, 0, -3}, normal{0, 0, 1}, sideways{1, 0, 0};
    ASSERT_EQ(xenVec_linePlaneIntersect(&out, &p, &down, &planePoint, &normal, 0), XEN_SUCCESS);
    EXPECT_NEAR(out.z, 2, 1e-12);
    EXPECT_NEAR(out.x, 0, 1e-12);
    // Parallel: refused without the fallback (output untouched), projected with it.
    out = {9, 9, 9};
    EXPECT_EQ(xenVec_linePlaneIntersect(&out, &p, &sideways, &planePoint, &normal, 0), XEN_ERROR);
    EXPECT_EQ(out.x, 9);
    ASSERT_EQ(xenVec_linePlaneIntersect(&out, &p, &sideways, &planePoint, &normal, 1), XEN_SUCCESS);
    EXPECT_NEAR(out.z, 2, 1e-12);
    EXPECT_NEAR(out.x, 0, 1e-12);
}

TEST(GeometryTest, ProjectPointToLineGivesFootAndParameter) {
    DPoint3d a{0, 0, 0}, b{10, 0, 0}, p{-5, 3, 0}, foot;
    double t = 0;
    ASSERT_EQ(xenVec_projectPointToLine(&foot, &t, &p, &a, &b), XEN_SUCCESS);
    EXPECT_NEAR(t, -0.5, 1e-12);
    EXPECT_NEAR(foot.x, -5, 1e-12);
    EXPECT_NEAR(foot.y, 0, 1e-12);
    EXPECT_EQ(xenVec_projectPointToLine(&foot, &t, &p, &a, &a), XEN_ERROR);
}

TEST(GeometryTest, FrameFromThreePointsInvertsToViewRotation) {
    // A rectangle seen by a camera looking along +y with z up: x to the right (+x), y up (+z).
    DPoint3d e0{-2, 5, -1}, e1{2, 5, -1}, e3{-2, 5, 1};
    rotMatrix m;
    ASSERT_EQ(xenRMatrix_from3Points(&m, &e0, &e1, &e3), XEN_SUCCESS);
    DVec3d c0, c1, c2;
    xenRMatrix_getColumn(&c0, &m, 0);
    xenRMatrix_getColumn(&c1, &m, 1);
    xenRMatrix_getColumn(&c2, &m, 2);
    EXPECT_NEAR(c0.x, 1, 1e-12);
    EXPECT_NEAR(c1.z, 1, 1e-12);
    EXPECT_NEAR(c2.y, -1, 1e-12);  // x cross z = -y: the view z axis points back to the viewer
    rotMatrix inv;
    ASSERT_EQ(xenRMatrix_invert(&inv, &m), XEN_SUCCESS);
    rotMatrix t;
    xenRMatrix_transpose(&t, &m);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(inv.form3d[i][j], t.form3d[i][j], 1e-12);
    // In place and singular cases.
    ASSERT_EQ(xenRMatrix_invert(&m, &m), XEN_SUCCESS);
    EXPECT_NEAR(m.form3d[2][1], -1, 1e-12);
    EXPECT_EQ(xenRMatrix_from3Points(&m, &e0, &e1, &e0), XEN_ERROR);
    rotMatrix zero{};
    EXPECT_EQ(xenRMatrix_invert(&inv, &zero), XEN_ERROR);
}

TEST(GeometryTest, TransformsComposeAndInvert) {
    rotMatrix r;
    DVec3d axis{0, 0, 1};
    ASSERT_EQ(xenRMatrix_fromVectorAngle(&r, &axis, kPi / 2), XEN_SUCCESS);
    DPoint3d shift{1, 2, 3}, p{1, 0, 0}, q, back;
    transform t, inv, both;
    xenTMatrix_fromRMatrixAndTranslation(&t, &r, &shift);
    xenTMatrix_multiplyPoint(&q, &t, &p);
    EXPECT_NEAR(q.x, 1, 1e-12);
    EXPECT_NEAR(q.y, 3, 1e-12);
    ASSERT_EQ(xenTMatrix_invert(&inv, &t), XEN_SUCCESS);
    xenTMatrix_multiplyPoint(&back, &inv, &q);
    EXPECT_NEAR(back.x, 1, 1e-12);
    EXPECT_NEAR(back.y, 0, 1e-12);
    xenTMatrix_multiply(&both, &inv, &t);
    xenTMatrix_multiplyPoint(&back, &both, &shift);
    EXPECT_NEAR(back.z, 3, 1e-12);
}

TEST(GeometryTest, NormalizeAndAngles) {
    DVec3d v{3, 4, 0}, u, zero{0, 0, 0};
    EXPECT_DOUBLE_EQ(xenVec_normalize(&u, &v), 5);
    EXPECT_NEAR(u.x, 0.6, 1e-15);
    EXPECT_EQ(xenVec_normalize(&u, &zero), 0);
    EXPECT_EQ(u.x, 0);
    DVec3d x{1, 0, 0}, y{0, -2, 0};
    EXPECT_NEAR(xenVec_angleBetweenVectors(&x, &y), kPi / 2, 1e-15);
    EXPECT_EQ(xenVec_angleBetweenVectors(&x, &zero), 0);
}

}  // namespace
