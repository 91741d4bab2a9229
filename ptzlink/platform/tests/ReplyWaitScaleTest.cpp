// The factor on the ports' reply waits: nothing changes without one, a test's factor stretches the
// read time-outs only, and the stretched values stay in range.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "ptzlink/platform/ReplyWaitScale.h"
#include "ptzlink/testing/Seams.h"

namespace ptz {
namespace {

// Checks the unscaled case first: with a scale of 1, ScaleReadTimeouts and ScaleReplyWait hand
// back what they were given. A scope object then sets the scale to 4 for one block, in which the
// three read fields grow, the two write fields do not, and edge values are tried. The last check
// stands after the block because it needs the scope's destructor to have brought the scale back to
// 1.
TEST(ReplyWaitScaleTest, OnlyAnInstalledFactorStretchesTheReadTimeOuts) {
    const SerialTimeouts given{40, 40, 80, 25, 30};
    ASSERT_EQ(ReplyWaitScale(), 1);
    auto same = ScaleReadTimeouts(given);
    EXPECT_EQ((std::vector<std::uint32_t>{same.readInterval, same.readTotalMultiplier, same.readTotalConstant,
                                          same.writeTotalMultiplier, same.writeTotalConstant}),
              (std::vector<std::uint32_t>{40, 40, 80, 25, 30}));
    EXPECT_EQ(ScaleReplyWait(2), 2);
    {
        const int four = 4;
        testing::ReplyWaitScaleScope scope(four);
        EXPECT_EQ(ReplyWaitScale(), 4);
        auto stretched = ScaleReadTimeouts(given);
        EXPECT_EQ((std::vector<std::uint32_t>{stretched.readInterval, stretched.readTotalMultiplier,
                                              stretched.readTotalConstant, stretched.writeTotalMultiplier,
                                              stretched.writeTotalConstant}),
                  (std::vector<std::uint32_t>{160, 160, 320, 25, 30}));
        EXPECT_EQ(ScaleReplyWait(2), 8);
        EXPECT_EQ(ScaleReplyWait(0), 0);
        EXPECT_EQ(ScaleReplyWait(-1), -1) << "a wait without end stays one";
        EXPECT_EQ(ScaleReplyWait(std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
        SerialTimeouts huge;
        huge.readTotalConstant = std::numeric_limits<std::uint32_t>::max();
        // Four times 4294967295 is cut to 2147483647, the largest int, although the unsigned field
        // could hold more.
        EXPECT_EQ(ScaleReadTimeouts(huge).readTotalConstant, std::uint32_t{std::numeric_limits<int>::max()});
    }
    EXPECT_EQ(ReplyWaitScale(), 1);
}

}  // namespace
}  // namespace ptz
