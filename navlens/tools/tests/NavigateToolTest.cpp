// The navigate tools through their key-ins in the stand-in host: the simple tool's profile and the
// settings it gives back, the first click choosing the camera view, reset while navigating and
// when idle, drag releases, and the settings string of navigate settings.
#include <cstring>

#include "NavigateSession.h"
#include "editing/CameraHandleEditor.h"
#include "frame/Settings.h"
#include "navigation/MouseFilter.h"
#include "state/GuiItemsData.h"
#include "tools/NavigateTools.h"

namespace {

constexpr uint32_t kCameraNavigate = 0x01020000;
constexpr uint32_t kNavigateSimple = 0x020B0000;
constexpr uint32_t kNavigateSettings = 0x020A0000;

void ExpectSameSettings(const NavInfo& a, const NavInfo& b) {
    EXPECT_EQ(a.collision, b.collision);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.flyForwardContinuously, b.flyForwardContinuously);
    EXPECT_EQ(a.accelerate, b.accelerate);
    EXPECT_EQ(a.continuous, b.continuous);
    EXPECT_EQ(a.editcamera, b.editcamera);
    EXPECT_EQ(a.centerAnchor, b.centerAnchor);
    EXPECT_EQ(a.eyeHeight, b.eyeHeight);
    EXPECT_EQ(a.speedFactor, b.speedFactor);
    const double NavInfo::*speeds[] = {
        &NavInfo::mouseWalkSpeed, &NavInfo::mouseFlySpeed, &NavInfo::mouseMoveSpeed, &NavInfo::keyWalkSpeed,
        &NavInfo::keyFlySpeed,    &NavInfo::keyMoveSpeed,  &NavInfo::turnRate,       &NavInfo::rollAngle};
    for (auto s : speeds) EXPECT_EQ(a.*s, b.*s);
    const int NavInfo::*modes[] = {&NavInfo::key,       &NavInfo::shiftKey, &NavInfo::ctrlKey,
                                   &NavInfo::altKey,    &NavInfo::mouse,    &NavInfo::shiftMouse,
                                   &NavInfo::ctrlMouse, &NavInfo::altMouse};
    for (auto m : modes) EXPECT_EQ(a.*m, b.*m);
    EXPECT_EQ(std::strcmp(a.title, b.title), 0);
}

class NavigateToolTest : public NavigateSession {
  protected:
    OrbTool* Tool() const { return OrbTool::GetActiveViewTool(); }
};

TEST_F(NavigateToolTest, SimpleToolInstallsItsProfileAndGivesEverySettingBack) {
    navInfo().accelerate = false;
    navInfo().centerAnchor = false;
    navInfo().collision = true;
    navInfo().key = Dolly;
    navInfo().altMouse = Tilt;
    navInfo().mouseWalkSpeed = 2.5;
    navInfo().turnRate = 22.0;
    std::strcpy(navInfo().title, "mine");
    RefreshDisplaySpeeds();  // as a speed key-in or the dialog does
    const NavInfo before = navInfo();

    Run(kNavigateSimple, "3");
    ASSERT_NE(dynamic_cast<NavigateViewTool*>(Tool()), nullptr);
    EXPECT_EQ(activeCamera().viewNumber, kView);  // the view named in the key-in
    EXPECT_TRUE(navInfo().accelerate);
    EXPECT_TRUE(navInfo().centerAnchor);
    const int keys[4] = {navInfo().key, navInfo().shiftKey, navInfo().ctrlKey, navInfo().altKey};
    const int mouse[4] = {navInfo().mouse, navInfo().shiftMouse, navInfo().ctrlMouse, navInfo().altMouse};
    EXPECT_EQ(keys[0], Navigate);
    EXPECT_EQ(keys[1], Swivel);
    EXPECT_EQ(keys[2], Float);
    EXPECT_EQ(keys[3], Glide);
    EXPECT_EQ(mouse[0], Swivel);
    EXPECT_EQ(mouse[1], Float);
    EXPECT_EQ(mouse[2], Glide);
    EXPECT_EQ(mouse[3], Slide);
    EXPECT_FALSE(navInfo().collision);  // from the settings flags, which have it off

    // Speeds changed while it runs, and a navigation, are undone too.
    navInfo().ScaleSpeed(0, 2.0, false);
    velahost::DataButton(kView, 200, 150, 0);
    velahost::Advance(100);
    velahost::Motion(kView, 200, 100, 8);
    velahost::ResetButton(kView, 200, 100, 0);  // ends the navigation
    ASSERT_NE(Tool(), nullptr);
    velahost::ResetButton(kView, 200, 100, 0);  // ends the tool
    EXPECT_EQ(Tool(), nullptr);
    ExpectSameSettings(before, navInfo());
    EXPECT_EQ(activeCamera().viewNumber, XEN_NO_VIEW);  // no camera editing tool runs
}

TEST_F(NavigateToolTest, FirstClickSelectsTheCameraViewAndStartsNavigating) {
    for (uint32_t command : {kCameraNavigate, kNavigateSimple}) {
        SCOPED_TRACE(::testing::Message() << std::hex << command);
        velahost::ClearMessages();
        Run(command);
        ASSERT_FALSE(activeCamera().IsValid());
        velahost::DataButton(kView, 200, 150, 0);
        EXPECT_EQ(activeCamera().viewNumber, kView);
        EXPECT_EQ(g_guiItemsData().view, kView);
        EXPECT_EQ(navigationEditor().navigating, 1);
        EXPECT_TRUE(Shown("Select the camera view"));  // prompt 2
        EndTools();
    }
}

TEST_F(NavigateToolTest, ResetWhileNavigatingRestoresTheCameraAndKeepsTheTool) {
    for (uint32_t command : {kCameraNavigate, kNavigateSimple}) {
        SCOPED_TRACE(::testing::Message() << std::hex << command);
        Run(command, "3");
        const std::string start = velahost::CameraJson(kView);
        velahost::DataButton(kView, 200, 150, 0);
        velahost::Advance(100);
        velahost::Motion(kView, 200, 90, 8);  // Glide forward for the simple tool, a walk otherwise
        velahost::Advance(100);
        velahost::Motion(kView, 200, 60, 8);
        ASSERT_NE(velahost::CameraJson(kView), start);
        velahost::ResetButton(kView, 200, 60, 0);
        EXPECT_EQ(navigationEditor().navigating, 0);
        EXPECT_EQ(velahost::CameraJson(kView), start);
        ASSERT_NE(Tool(), nullptr);
        velahost::ResetButton(kView, 200, 60, 0);  // idle: the tool ends
        EXPECT_EQ(Tool(), nullptr);
        EXPECT_EQ(activeCamera().viewNumber, XEN_NO_VIEW);
    }
}

TEST_F(NavigateToolTest, AClickThatChangesNothingDoesNotCountAsNavigating) {
    Run(kCameraNavigate, "3");
    velahost::DataButton(kPlan, 200, 150, 0);  // not the camera view; no handles shown
    EXPECT_EQ(navigationEditor().navigating, 0);
    velahost::ResetButton(kPlan, 200, 150, 0);  // so a reset ends the tool
    EXPECT_EQ(Tool(), nullptr);
}

TEST_F(NavigateToolTest, ADragReleaseEndsANavigationOfTheCameraNavigationToolOnly) {
    struct Case {
        uint32_t command;
        bool ends;
    };
    for (const Case& c : {Case{kCameraNavigate, true}, Case{kNavigateSimple, false}}) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.command);
        Run(c.command, "3");
        navInfo().continuous = true;
        velahost::Press(kView, 200, 150, velahost::kDataButton, 0);
        ASSERT_EQ(navigationEditor().navigating, 1);
        velahost::Advance(100);
        velahost::Motion(kView, 200, 100, 0);
        velahost::Advance(100);
        const Camera dragged = CopyOf(activeCamera());
        velahost::Release(kView, 200, 100, velahost::kDataButton, 0);
        EXPECT_EQ(navigationEditor().navigating, c.ends ? 0 : 1);
        if (c.ends) {
            EXPECT_EQ(ChangeSince(dragged, activeCamera()).forward, 0.0);  // the camera is kept
        }
        EndTools();
    }
}

TEST_F(NavigateToolTest, SettingsStringTakesEffectAlsoOverARunningNavigateTool) {
    for (bool overSimple : {false, true}) {
        SCOPED_TRACE(overSimple ? "over navigate simple" : "alone");
        if (overSimple) Run(kNavigateSimple, "3");
        Run(kNavigateSettings, "key=FLY mouse=dolly;3");
        ASSERT_NE(dynamic_cast<CameraNavigationViewTool*>(Tool()), nullptr);
        EXPECT_EQ(navInfo().key, Fly);
        EXPECT_EQ(navInfo().mouse, Dolly);
        EXPECT_EQ(activeCamera().viewNumber, kView);
        EXPECT_TRUE(navInfo().centerAnchor);
        EXPECT_TRUE(navInfo().editcamera);
        EXPECT_TRUE(g_guiItemsData().flags & GuiFlags::kShowCameraHandles);
        // A key step flies: forward along the view direction.
        const Camera before = CopyOf(activeCamera());
        navigationEditor().KeyStep(navInfo().ModeForQualifier(0, true), 0);
        EXPECT_NEAR(ChangeSince(before, activeCamera()).forward, navInfo().StepDistance(Fly, true), 1e-6);
        EndTools();
        EXPECT_EQ(navInfo().key, Fly);  // the camera navigation tool gives nothing back
        navInfo() = NavInfo();
    }
}

TEST_F(NavigateToolTest, SettingsKeepVariantTakesHeightFromTheFlagsAndTheFloor) {
    g_guiItemsData().flags |= GuiFlags::kHeight;
    PlaceCamera({3000.0, 6600.0, 1500.0}, 0.0);
    Run(0x020A0100, "height=0;3");
    EXPECT_TRUE(navInfo().height);  // from the flags, not the string
    // The eye height is where the eye stands above the floor.
    EXPECT_NEAR(navInfo().eyeHeight, 1500.0, 1e-6);
    EndTools();
    Run(0x020A0200, ";3");
    EXPECT_FALSE(navInfo().height);
}

}  // namespace
