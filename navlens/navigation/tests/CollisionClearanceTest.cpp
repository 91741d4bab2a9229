// The foot and the collision clearance in the design units of the active model.
#include <gtest/gtest.h>

#include "navigation/CollisionClearance.h"
#include "velahost/HostSession.h"

namespace {

TEST(CollisionClearanceTest, FootAndClearance) {
    velahost::ResetSession();
    EXPECT_EQ(UorsPerFoot(), 0.0);  // no model
    velahost::CreateEmptyModel(1000.0, true, true);
    const double foot = 304.8;
    EXPECT_DOUBLE_EQ(UorsPerFoot(), foot);
    EXPECT_DOUBLE_EQ(CollisionClearance(0.1 * foot), foot);        // a short step keeps one foot
    EXPECT_DOUBLE_EQ(CollisionClearance(2.0 * foot), 3.0 * foot);  // a long one half as much again
    EXPECT_DOUBLE_EQ(CollisionClearance(foot * 2.0 / 3.0), foot);  // where the two meet
    velahost::CreateEmptyModel(25400.0, false, true);              // another unit: scales with it
    EXPECT_DOUBLE_EQ(UorsPerFoot(), 25400.0 * 0.3048);
    velahost::ResetSession();
}

}  // namespace
