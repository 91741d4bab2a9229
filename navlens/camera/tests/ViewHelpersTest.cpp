// The direction a view looks along and screen points in a view window's unit square, on real
// views of the stand-in host.
#include <cmath>

#include "camera/ViewHelpers.h"
#include "camera/tests/HostViewsFixture.h"

namespace {

using ViewHelpersTest = HostViewsFixture;

// Pins down the mapping from pixels to the unit square: the centre is the origin, x grows to the
// right, and y grows upwards although screen rows grow downwards. The angle is measured from
// straight up towards the right, so the top left corner (-1, 1) has radius sqrt(2) and angle
// -pi/4.
TEST_F(ViewHelpersTest, ViewPointToUnit) {
    ScreenRect r{};
    ASSERT_EQ(xenWindow_contentRectGetGlobal(&r, xenWindow_viewWindowGet(2)), XEN_SUCCESS);
    double cx = r.left + (r.right - r.left) * 0.5, cy = r.top + (r.bottom - r.top) * 0.5;
    struct Case {
        const char* name;
        double px, py;
        double x, y, radius, angle;
    };
    const Case cases[] = {
        {"centre", cx, cy, 0, 0, 0, 0},
        {"top edge", cx, double(r.top), 0, 1, 1, 0},
        {"bottom edge", cx, double(r.bottom), 0, -1, 1, M_PI},
        {"right edge", double(r.right), cy, 1, 0, 1, M_PI / 2},
        {"top left", double(r.left), double(r.top), -1, 1, std::sqrt(2.0), -M_PI / 4},
    };
    for (const Case& c : cases) {
        double point[2] = {c.px, c.py};
        // The start value 9 matches no expected result, so an output left unwritten fails its
        // check.
        double x = 9, y = 9, radius = 9, angle = 9;
        ASSERT_EQ(ViewPointToUnit(&x, &y, &radius, &angle, point, 2), 0) << c.name;
        EXPECT_NEAR(x, c.x, 1e-12) << c.name;
        EXPECT_NEAR(y, c.y, 1e-12) << c.name;
        EXPECT_NEAR(radius, c.radius, 1e-12) << c.name;
        EXPECT_NEAR(angle, c.angle, 1e-12) << c.name;
    }
    // The + 0.0 makes the edge a double before it enters the braces, which accept no narrowing
    // conversion.
    double point[2] = {cx, r.top + 0.0};
    double y = 0;
    EXPECT_EQ(ViewPointToUnit(nullptr, &y, nullptr, nullptr, point, 2), 0);
    EXPECT_EQ(y, 1);
    double x = 5;
    // 8 and -1 lie just outside the view numbers 0 to 7.
    EXPECT_EQ(ViewPointToUnit(&x, nullptr, nullptr, nullptr, point, 8), 0x8000);
    EXPECT_EQ(ViewPointToUnit(&x, nullptr, nullptr, nullptr, point, -1), 0x8000);
    EXPECT_EQ(x, 5) << "nothing written on failure";
}

TEST_F(ViewHelpersTest, GetViewDirection) {
    // Eye (1, 2, 3) to target (1, 12, 3) differs by (0, 10, 0), which has the unit direction (0,
    // 1, 0).
    SetPerspective(3, {1, 2, 3}, {1, 12, 3}, {0, 0, 1}, {{-1, -1}, {1, 1}}, 1, 50);
    DVec3d d{};
    ScreenRect rect{};
    DPoint3d target{};
    GetViewDirection(&d, &rect, &target, 3);
    ExpectNear(d, {0, 1, 0}, 1e-12, "camera on");
    ExpectNear(target, {1, 12, 3}, 1e-12, "camera target");
    ScreenRect expected{};
    xenWindow_contentRectGetGlobal(&expected, xenWindow_viewWindowGet(3));
    EXPECT_EQ(rect.left, expected.left);
    EXPECT_EQ(rect.bottom, expected.bottom);

    // Camera off: from the back face towards the front face of the view box.
    SetParallel(3, {0, 0, 0}, {10, 0, 0}, {0, 0, 1}, {{-1, -1}, {1, 1}}, 0, 50);
    GetViewDirection(&d, nullptr, nullptr, 3);
    ExpectNear(d, {-1, 0, 0}, 1e-12, "camera off");

    // Starting from fives shows that the zeros are really written; tolerance 0 demands them
    // exactly.
    d = {5, 5, 5};
    GetViewDirection(&d, nullptr, nullptr, 8);
    ExpectNear(d, {0, 0, 0}, 0, "no view");
    d = {5, 5, 5};
    ASSERT_EQ(xenView_turnOff(3), XEN_SUCCESS);
    GetViewDirection(&d, nullptr, nullptr, 3);
    ExpectNear(d, {0, 0, 0}, 0, "closed view");
    // Passes when a call with no outputs returns normally.
    GetViewDirection(nullptr, nullptr, nullptr, 1);
}

}  // namespace
