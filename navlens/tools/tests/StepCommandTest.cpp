// The step key-ins: one key step of each family, in each direction, on the view that last had
// mouse input.
#include "NavigateSession.h"
#include "state/GuiItemsData.h"
#include "velahost/XenView.h"

namespace {

class StepCommandTest : public NavigateSession {};

TEST_F(StepCommandTest, EveryFamilyStepsItsWayInTheViewLastGivenMouseInput) {
    enum Axis { kForward, kRight, kUp, kHeading, kPitch, kRoll };
    struct Case {
        uint32_t number;
        Axis axis;
        int sign;
    };
    const Case cases[] = {
        {0x02010100, kForward, 1},  {0x02010200, kForward, -1}, {0x02010300, kForward, 1},
        {0x02010400, kForward, -1}, {0x02010500, kHeading, 1},  {0x02010600, kHeading, -1},  // walk
        {0x02030100, kUp, 1},       {0x02030200, kUp, -1},      {0x02030500, kRight, -1},
        {0x02030600, kRight, 1},  // slide
        {0x02020100, kHeading, 1},  {0x02020200, kHeading, -1}, {0x02020300, kForward, 1},
        {0x02020400, kForward, -1},  // fly
        {0x02040100, kHeading, 1},  {0x02040200, kHeading, -1}, {0x02040300, kPitch, 1},
        {0x02040400, kPitch, -1},  // swivel
        {0x02050100, kHeading, 1},  {0x02050200, kHeading, -1}, {0x02050300, kPitch, 1},
        {0x02050400, kPitch, -1},  // turn
        {0x02060100, kRight, -1},   {0x02060200, kRight, 1},    {0x02060300, kUp, 1},
        {0x02060400, kUp, -1},  // float
        {0x02070100, kRight, -1},   {0x02070200, kRight, 1},    {0x02070300, kForward, 1},
        {0x02070400, kForward, -1},  // dolly
        {0x02080100, kRight, -1},   {0x02080200, kRight, 1},    {0x02080300, kForward, 1},
        {0x02080400, kForward, -1},  // glide
        {0x02090100, kRoll, -1},    {0x02090200, kRoll, 1},     {0x02090300, kPitch, 1},
        {0x02090400, kPitch, -1},  // tilt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.number);
        activeCamera().Reset();  // no camera selected: the first step reads the view's camera itself
        PlaceCamera({3000.0, 7500.0, 1500.0}, 0.0);
        velahost::Motion(kPlan, 100, 100, 0);
        velahost::Motion(kView, 200, 150, 0);  // the last view given mouse input
        Camera before;
        ASSERT_EQ(before.ReadFromView(kView), 0);
        Run(c.number);
        EXPECT_EQ(activeCamera().viewNumber, kView);
        EXPECT_EQ(g_guiItemsData().view, kView);
        Camera after;
        ASSERT_EQ(after.ReadFromView(kView), 0);  // written to the view
        const CameraChange d = ChangeSince(before, after);
        const double values[6] = {d.forward, d.right, d.up, d.heading, d.pitch, d.roll};
        for (int axis = 0; axis < 6; ++axis) {
            if (axis == c.axis)
                EXPECT_GT(values[axis] * c.sign, 0.0) << "axis " << axis;
            else
                EXPECT_NEAR(values[axis], 0.0, 1e-6) << "axis " << axis;
        }
    }
}

TEST_F(StepCommandTest, TheCameraStaysSelectedAndWatched) {
    velahost::Motion(kView, 200, 150, 0);
    Run(0x02010100);
    ASSERT_EQ(activeCamera().viewNumber, kView);
    // The view monitor stays registered: a change of the view from elsewhere reaches activeCamera.
    const DPoint3d eye{4000.0, 7400.0, 1600.0};
    xenView_setCameraParameters(&eye, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kView);
    EXPECT_NEAR(activeCamera().eye.x, eye.x, 1e-9);
    EXPECT_NEAR(activeCamera().eye.y, eye.y, 1e-9);
    // Steps in another view follow the mouse there.
    velahost::Motion(3, 200, 150, 0);
    Run(0x02010100);
    EXPECT_EQ(activeCamera().viewNumber, 3);
}

}  // namespace
