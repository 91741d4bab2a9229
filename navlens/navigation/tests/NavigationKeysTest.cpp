// The key tables of keyboard navigation.
#include <gtest/gtest.h>

#include "navigation/NavigationKeys.h"

namespace {

// A letter typed with Ctrl arrives as its control code, the capital's code minus 64: 'W' is 87, so
// Ctrl+W is 23, and such codes are paired here with qualifier 8. Code 9 is both Tab and Ctrl+I, so
// only the qualifier can tell them apart: 12 contains bit 8 and steps forward, 4 does not and
// gives -1.
TEST(NavigationKeysTest, DirectionKeys) {
    struct Case {
        uint32_t key;
        int qualifier;
        // The expected step, or -1 for a key that does not step.
        int direction;
    };
    const Case cases[] = {
        {'I', 0, kStepForward},
        {'W', 0, kStepForward},
        {'i', 0, kStepForward},
        {'w', 0, kStepForward},
        {23, 8, kStepForward},
        {kKeyUp, 0, kStepForward},
        {9, 8, kStepForward},   // Ctrl+I
        {9, 12, kStepForward},  // Ctrl+Shift+I: Ctrl is in the mask
        {9, 0, -1},             // Tab is not a step
        {9, 4, -1},
        {'A', 0, kStepLeft},
        {'J', 0, kStepLeft},
        {'a', 0, kStepLeft},
        {'j', 0, kStepLeft},
        {1, 8, kStepLeft},
        {10, 8, kStepLeft},
        {kKeyLeft, 0, kStepLeft},
        {'K', 0, kStepBack},
        {'S', 0, kStepBack},
        {'k', 0, kStepBack},
        {'s', 0, kStepBack},
        {11, 8, kStepBack},
        {19, 8, kStepBack},
        {kKeyDown, 0, kStepBack},
        {'D', 0, kStepRight},
        {'L', 0, kStepRight},
        {'d', 0, kStepRight},
        {'l', 0, kStepRight},
        {4, 8, kStepRight},
        {12, 8, kStepRight},
        {kKeyRight, 0, kStepRight},
        {'x', 0, -1},
        {'Q', 0, -1},
        {kKeyHome, 0, -1},
        {0x0D, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyStepDirectionOf(c.key, c.qualifier), c.direction)
            << std::hex << c.key << " q" << c.qualifier;
}

// Speed and float keys yield a sign, with 0 for a key of neither kind.
TEST(NavigationKeysTest, SpeedFloatAndLevelKeys) {
    EXPECT_EQ(SpeedKeyOf('+'), 1);
    EXPECT_EQ(SpeedKeyOf('='), 1);
    EXPECT_EQ(SpeedKeyOf('-'), -1);
    EXPECT_EQ(SpeedKeyOf('_'), -1);
    EXPECT_EQ(SpeedKeyOf('w'), 0);
    EXPECT_EQ(FloatKeyOf(kKeyPageUp), 1);
    EXPECT_EQ(FloatKeyOf(kKeyPageDown), -1);
    EXPECT_EQ(FloatKeyOf(kKeyUp), 0);
    // The casts give the letters the type of kKeyHome, since a braced list in a range-for must
    // have a single element type.
    for (uint32_t key : {uint32_t('Q'), uint32_t('U'), uint32_t('q'), uint32_t('u'), kKeyHome})
        EXPECT_TRUE(IsLevelKey(key)) << key;
    for (uint32_t key : {uint32_t('E'), uint32_t('w'), kKeyPageUp}) EXPECT_FALSE(IsLevelKey(key)) << key;
}

// The second half of the letters is the first plus 0x20, as 0x41 and 0x61 for A, so both cases
// must be accepted.
TEST(NavigationKeysTest, NavigationVirtualKeys) {
    const uint32_t navigation[] = {0x25, 0x26, 0x27, 0x28, 0x41, 0x44, 0x49, 0x4A, 0x4B, 0x4C,
                                   0x53, 0x57, 0x61, 0x64, 0x69, 0x6A, 0x6B, 0x6C, 0x73, 0x77};
    for (uint32_t key : navigation) EXPECT_TRUE(IsNavigationVirtualKey(key)) << std::hex << key;
    // Several of these sit right beside an accepted code, such as 0x24 and 0x29 around the arrows,
    // to catch a range that is too wide. 0x51 and 0x55 are Q and U, which level the camera but do
    // not step.
    const uint32_t others[] = {0x24, 0x29, 0x42, 0x48, 0x4D, 0x51, 0x55, 0x62, 0x68, 0x6D, 0x78, 0x1B};
    for (uint32_t key : others) EXPECT_FALSE(IsNavigationVirtualKey(key)) << std::hex << key;
}

}  // namespace
