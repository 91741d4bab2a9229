// Elements of the model as curves: open or closed, conversion to B-splines, evaluation, nearest
// point, reversal, and evenly spaced samples of a graphics point array.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "velahost/HostSession.h"
#include "velahost/XenGeometry.h"
#include "velahost/XenModel.h"

namespace {

// Loads a small JSON scene into the host and exercises its elements as curves. The fixture writes
// the scene to a temporary file and keeps the active model; the tests then read elements by ids 1
// to 6, which follow the order of the list below. Curve turns an element's descriptor into a
// B-spline that the tests evaluate, reverse, measure against a point or sample by arc length, and
// that they free themselves. Coordinates are in UORs, 1000 to the metre, while the master unit is
// English.
const char* kScene = R"({
  "units": {"uorPerMeter": 1000, "metric": false},
  "elements": [
    {"type": "lineString", "points": [[0, 0, 0], [3000, 0, 0], [3000, 4000, 0]]},
    {"type": "shape", "points": [[0, 0, 0], [1000, 0, 0], [1000, 1000, 0]]},
    {"type": "arc", "center": [0, 0, 0], "vector0": [1000, 0, 0], "vector90": [0, 1000, 0], "start": 0, "sweep": 90},
    {"type": "arc", "center": [0, 0, 0], "vector0": [1000, 0, 0], "vector90": [0, 1000, 0], "start": 0, "sweep": 360},
    {"type": "bspline", "order": 3, "poles": [[0, 0, 0], [1000, 2000, 0], [2000, 0, 0]]},
    {"type": "box", "min": [0, 0, 0], "max": [1, 1, 1]}
  ]})";

class ModelTest : public ::testing::Test {
  protected:
    // The process id in the name keeps test processes that run side by side from overwriting each
    // other's scene. The stream is a temporary that closes at the end of its statement, so the
    // file is complete before LoadScene reads it.
    void SetUp() override {
        velahost::ResetSession();
        auto path =
            std::filesystem::temp_directory_path() / ("model-" + std::to_string(::getpid()) + ".json");
        std::ofstream(path) << kScene;
        std::string error;
        ASSERT_EQ(velahost::LoadScene(path.string(), &error), XEN_SUCCESS) << error;
        std::filesystem::remove(path);
        model = xenModelRef_getActive();
    }
    // The descriptor is freed before returning, so the curve in c has to stand on its own. The
    // caller releases it with xenBspline_freeCurve.
    void Curve(ElementId id, xnbspline* c) {
        ElmDscrP d = nullptr;
        ASSERT_EQ(xenElmdscr_read(&d, id, model), XEN_SUCCESS);
        ASSERT_EQ(xenBspline_convertToCurve(c, d), XEN_SUCCESS);
        xenElmdscr_freeAll(&d);
        EXPECT_EQ(d, nullptr);
    }
    ModelRefP model = nullptr;
};

TEST_F(ModelTest, UnitsAndOpenElements) {
    EXPECT_EQ(xenModelRef_getUorPerMeter(model), 1000.0);
    UnitDefinition master;
    ASSERT_EQ(xenModelRef_getMasterUnit(model, &master), XEN_SUCCESS);
    EXPECT_EQ(master.system & XEN_UNITSYSTEM_MASK, XEN_UNITSYSTEM_ENGLISH);
    double uors;
    // 0.3048 m at 1000 UORs per metre gives 304.8.
    ASSERT_EQ(xenCnv_masterToUOR(&uors, 1.0, model), XEN_SUCCESS);
    EXPECT_DOUBLE_EQ(uors, 304.8);                          // one foot
    EXPECT_NEAR(xenCnv_subUnitsToUors(10.0), 254.0, 1e-9);  // ten inches
    // The two arcs differ only in sweep: 90 degrees leaves the curve open, 360 closes it.
    const bool open[] = {true, false, true, false, true, false};
    for (ElementId id = 1; id <= 6; ++id) {
        ElmDscrP d = nullptr;
        ASSERT_EQ(xenElmdscr_read(&d, id, model), XEN_SUCCESS);
        EXPECT_EQ(xenElmdscr_isOpen(d), open[id - 1]) << id;
        xenElmdscr_freeAll(&d);
    }
    ElmDscrP none = nullptr;
    // Id 7 is one past the last element. The null descriptor is then passed on: it counts as not
    // open and refuses to convert.
    EXPECT_EQ(xenElmdscr_read(&none, 7, model), XEN_ERROR);
    EXPECT_FALSE(xenElmdscr_isOpen(none));
    xnbspline c{};
    EXPECT_EQ(xenBspline_convertToCurve(&c, none), XEN_ERROR);
}

TEST_F(ModelTest, CurvesEvaluateAtTheirEndsAndReverse) {
    struct Case {
        ElementId id;
        DPoint3d start, end;
        DVec3d startDirection;
    };
    // Three of the open elements. The arc starts along its vector90, and the B-spline along the
    // leg from its first pole to its second, (1000, 2000).
    const Case cases[] = {{1, {0, 0, 0}, {3000, 4000, 0}, {1, 0, 0}},
                          {3, {1000, 0, 0}, {0, 1000, 0}, {0, 1, 0}},
                          {5, {0, 0, 0}, {2000, 0, 0}, {1, 2, 0}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        xnbspline c{};
        Curve(k.id, &c);
        double a, b;
        ASSERT_EQ(xenBspline_getParameterRange(&a, &b, &c), XEN_SUCCESS);
        DPoint3d p;
        DVec3d t;
        ASSERT_EQ(xenBspline_evaluateCurvePoint(&p, &t, &c, a), XEN_SUCCESS);
        EXPECT_NEAR(xenVec_distance(&p, &k.start), 0, 1e-6);
        DVec3d dir = k.startDirection;
        // Only the angle is compared, so neither the tangent nor a start direction such as (1, 2,
        // 0) needs unit length.
        EXPECT_NEAR(xenVec_angleBetweenVectors(&t, &dir), 0, 1e-9);
        xenBspline_evaluateCurvePoint(&p, nullptr, &c, b);
        EXPECT_NEAR(xenVec_distance(&p, &k.end), 0, 1e-6);
        // Source and destination are the same curve. Reversal keeps the parameter range, so the
        // old start parameter a now gives the old end point.
        ASSERT_EQ(xenBspline_reverseCurve(&c, &c), XEN_SUCCESS);
        xenBspline_evaluateCurvePoint(&p, nullptr, &c, a);
        EXPECT_NEAR(xenVec_distance(&p, &k.end), 0, 1e-6);
        xenBspline_freeCurve(&c);
        EXPECT_EQ(c.poles, nullptr);
    }
    // The quarter circle: every point at radius 1000, nearest point of a point outside it.
    xnbspline arc{};
    Curve(3, &arc);
    // 0.125 is exact in binary, so u reaches 1.0 without drift and both ends are among the nine
    // samples.
    for (double u = 0; u <= 1.0; u += 0.125) {
        DPoint3d p;
        xenBspline_evaluateCurvePoint(&p, nullptr, &arc, u);
        EXPECT_NEAR(std::hypot(p.x, p.y), 1000, 1e-6) << u;
    }
    // The point lies on the 45 degree ray, inside the quarter's sweep, so the nearest point is
    // (707.1, 707.1) and the distance 2828.4 - 1000 = 1828.4.
    DPoint3d far{2000, 2000, 0}, closest;
    double dist, param;
    ASSERT_EQ(xenBspline_minimumDistanceToCurve(&dist, &closest, &param, &far, &arc), XEN_SUCCESS);
    EXPECT_NEAR(closest.x, 1000 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(dist, 2000 * std::sqrt(2.0) - 1000, 1e-3);
    xenBspline_freeCurve(&arc);
}

TEST_F(ModelTest, SpacedSamplesFollowArcLength) {
    xnbspline c{};
    Curve(1, &c);  // an L of 3 m and 4 m
    GPArrayP path = jxenGraphicsPointArray_grab();
    GPArrayP samples = jxenGraphicsPointArray_grab();
    ASSERT_EQ(xenGPA_addBsplineCurve(path, &c), XEN_SUCCESS);
    double length = 0;
    ASSERT_EQ(jxenGraphicsPointArray_getPathCentroidExt(path, nullptr, &length), XEN_SUCCESS);
    EXPECT_NEAR(length, 7000, 1e-6);
    // An entry is the distance from the previous sample, the first one from the start of the path.
    // 0 and seven times 1000 put samples at 0, 1000, up to 7000, the last one right at the end.
    std::vector<double> spacing(8, 1000.0);
    spacing[0] = 0;
    ASSERT_EQ(jxenGraphicsPointArray_addSpacedPoints(samples, path, spacing.data(), 8, 0, 0, 0), XEN_SUCCESS);
    ASSERT_EQ(jxenGraphicsPointArray_getCount(samples), 8);
    DPoint3d p;
    int primitive;
    double fraction, param;
    ASSERT_EQ(jxenGraphicsPointArray_getComplete(samples, 5, &p, &primitive, &fraction), XEN_SUCCESS);
    EXPECT_NEAR(p.x, 3000, 1e-3);  // 5 m along: 2 m up the second leg
    EXPECT_NEAR(p.y, 2000, 1e-3);
    // The primitive and fraction read from a sample refer to the path it was taken from, so path
    // is the array to convert with. The resulting parameter must lead back to the same point on
    // the original curve.
    ASSERT_EQ(
        jxenGraphicsPointArray_primitiveFractionToApplicationParameter(path, &param, primitive, fraction),
        XEN_SUCCESS);
    DPoint3d q;
    xenBspline_evaluateCurvePoint(&q, nullptr, &c, param);
    EXPECT_NEAR(xenVec_distance(&p, &q), 0, 1e-3);
    EXPECT_EQ(jxenGraphicsPointArray_getComplete(samples, 8, &p, &primitive, &fraction), XEN_ERROR);
    // Spacings beyond the end place no more points.
    GPArrayP more = jxenGraphicsPointArray_grab();
    // Samples fall at 2500 and 5000; the third would be at 7500, past the length of 7000.
    std::vector<double> wide(5, 2500.0);
    jxenGraphicsPointArray_addSpacedPoints(more, path, wide.data(), 5, 0, 0, 0);
    EXPECT_EQ(jxenGraphicsPointArray_getCount(more), 2);
    jxenGraphicsPointArray_drop(more);
    jxenGraphicsPointArray_drop(samples);
    jxenGraphicsPointArray_drop(path);
    xenBspline_freeCurve(&c);
}

}  // namespace
