// HostViewsFixture: a fresh stand-in host session and plug-in state (testing/PluginSession.h) with
// an empty 3-D model and all eight views open, plus helpers that set a view's camera directly through the
// host calls.
#pragma once

#include <gtest/gtest.h>

#include "testing/PluginSession.h"
#include "velahost/HostSession.h"
#include "velahost/XenView.h"

class HostViewsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        navlens::testing::ResetSessions();
        velahost::CreateEmptyModel(1000.0, true, true);
    }
    void TearDown() override { navlens::testing::ResetSessions(); }

    // A perspective camera on view `view`.
    static void SetPerspective(int view, DPoint3d eye, DPoint3d target, DVec3d up, DRange2d window,
                               double front, double back) {
        ASSERT_EQ(xenView_setDisplayControl(XEN_DISPLAY_CAMERA, view, 1), XEN_SUCCESS);
        ASSERT_EQ(
            xenView_setCameraParameters(&eye, &target, &up, nullptr, nullptr, &window, &front, &back, view),
            XEN_SUCCESS);
    }
    // A parallel view along eye -> target.
    static void SetParallel(int view, DPoint3d eye, DPoint3d target, DVec3d up, DRange2d window, double front,
                            double back) {
        ASSERT_EQ(xenView_setDisplayControl(XEN_DISPLAY_CAMERA, view, 0), XEN_SUCCESS);
        ASSERT_EQ(
            xenView_setCameraParameters(&eye, &target, &up, nullptr, nullptr, &window, &front, &back, view),
            XEN_SUCCESS);
    }
};

inline void ExpectNear(const DPoint3d& a, const DPoint3d& b, double tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}
inline void ExpectNear(const DVec3d& a, const DVec3d& b, double tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}
