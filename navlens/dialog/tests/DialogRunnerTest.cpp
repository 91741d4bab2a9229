// The tool settings dialog of the real plug-in in the stand-in host, driven through velahost-run as
// a user drives it: items set, pressed and typed into, and what the dialog and the camera show;
// the camera cases with each camera tool running and without one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "DialogSession.h"

namespace {

// Builds a script of host commands for each case, runs it as a session of its own and checks the
// JSON lines it prints. Items are looked up by type and id, and where a script prints the dialog
// more than once the checks read the state after the last print. Nothing carries over between
// sessions, so each script repeats the presses that lead to its starting point. Cases on the tool
// fixture run once for each entry of the tool table, with the tool's lines placed before those
// that open the dialog; the others start a tool in their own script where they need one.
constexpr double kPi = 3.14159265358979323846;

bool Enabled(const SessionResult& r, const std::string& type, int id) {
    // An item printed without this key counts as disabled.
    return r.Item(type, id).value("enabled", false);
}
bool Visible(const SessionResult& r, const std::string& type, int id) {
    return r.Item(type, id).value("visible", false);
}
int Top(const SessionResult& r, const std::string& type, int id) {
    // The rectangle is printed as left, top, right, bottom, so index 1 is the top edge and index 3
    // the bottom.
    return r.Item(type, id)["rect"][1].get<int>();
}
bool HasText(const std::vector<std::string>& texts, const std::string& text) {
    // The whole text has to match; a message with a varying number in it needs a prefix check
    // instead.
    for (const auto& t : texts)
        if (t == text) return true;
    return false;
}

// The dialog's cases run with each camera tool that leaves view 2 selected, started as a user
// starts it, and without a tool (the dialog's own view option only).
struct ToolStart {
    // Becomes part of the generated test name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Put directly in front of the dialog's script, so a non-empty entry has to end with a line
    // break.
    const char* lines;
};
// A new entry has to leave view 2 with its starting camera, since the shared cases compare with
// fixed values such as an eye at x 1500 and a lens of 70 degrees.
const ToolStart kToolStarts[] = {
    {"none", ""},
    {"edit", "keyin camera edit 3\ndata 2 200 150\n"},
    {"navigate", "keyin camera navigate 3\n"},
    {"simple", "keyin navigate simple 3\n"},
    {"setup", "keyin camera setup\ndata 2 200 150\n"},  // waiting for the eye
    {"projection", "keyin camera projection centered\ndata 2 200 150\n"},
};

class DialogUnderToolTest : public ::testing::TestWithParam<ToolStart> {
  protected:
    // The tool, then the dialog opened on view 2's camera.
    static std::string Open() { return OpenCameraDialog(GetParam().lines); }
};

INSTANTIATE_TEST_SUITE_P(Tools, DialogUnderToolTest, ::testing::ValuesIn(kToolStarts),
                         [](const ::testing::TestParamInfo<ToolStart>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(DialogUnderToolTest, CameraTextsAreEnabledByProjectionKind) {
    struct Case {
        int kind;
        bool shift, lens, pitch;  // texts 9/10, 11/12/6, 8
    };
    // Kind 0 leaves just the pitch text on, kind 1 turns all the groups on, kind 2 keeps the lens
    // texts alone, and kind 3 has lens and pitch without shift.
    for (const Case& c : {Case{0, false, false, true}, Case{1, true, true, true}, Case{2, false, true, false},
                          Case{3, false, true, true}}) {
        SCOPED_TRACE(c.kind);
        SessionResult r =
            RunSession("kind" + std::to_string(c.kind),
                       Open() + "dialog oBtn 57 set " + std::to_string(c.kind) + "\nprint dialog\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.Item("oBtn", 57)["value"], c.kind);
        EXPECT_EQ(Enabled(r, "dTxt", 9), c.shift);
        EXPECT_EQ(Enabled(r, "dTxt", 10), c.shift);
        for (int id : {11, 12, 6}) EXPECT_EQ(Enabled(r, "dTxt", id), c.lens) << id;
        EXPECT_EQ(Enabled(r, "dTxt", 8), c.pitch);
        EXPECT_TRUE(Enabled(r, "dTxt", 5)) << "camera group 9 with a view";
    }
    // Without a camera view the camera values (group 9) and the projection (group 10) are off.
    SessionResult r = RunSession("noview", Open() + "dialog oBtn 61 set 8\nprint dialog\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Value 8 of the view option takes back the view 2 that the opening script had chosen.
    EXPECT_FALSE(Enabled(r, "dTxt", 5));
    EXPECT_FALSE(Enabled(r, "oBtn", 57));
}

TEST_P(DialogUnderToolTest, DirectionPadStepsTheCameraAndComesBackToSeven) {
    struct Case {
        int value;
        double dx;     // sign of the eye's move along x (the camera looks along +x)
        double dyAim;  // sign of the target's move along y (turning left is +y)
    };
    // Values 1 and 4 move the eye forward and back, while 3 and 5 turn the view left and right
    // about a resting eye.
    for (const Case& c : {Case{1, 1, 0}, Case{4, -1, 0}, Case{3, 0, 1}, Case{5, 0, -1}}) {
        SCOPED_TRACE(c.value);
        SessionResult r = RunSession(
            "pad" + std::to_string(c.value),
            Open() + "dialog bGrp 43 set " + std::to_string(c.value) + "\nprint camera 2\nprint dialog\n");
        ASSERT_EQ(r.status, 0) << r.err;
        nlohmann::json cam = r.Camera();
        const double dx = cam["eye"][0].get<double>() - 1500.0;
        const double dyAim = cam["target"][1].get<double>() - 7200.0;
        if (c.dx != 0) {
            // Multiplying by the expected sign lets one comparison serve both directions: a move
            // of -134.1 with a sign of -1 gives 134.1, while a step the wrong way comes out
            // negative and fails.
            EXPECT_GT(dx * c.dx, 1.0);
        } else {
            EXPECT_NEAR(dx, 0.0, 1e-6);
        }
        if (c.dyAim != 0) {
            EXPECT_GT(dyAim * c.dyAim, 1.0);
        }
        // The group does not keep the pressed value: after the step it shows 7, which is none of
        // the four stepping values tried here.
        EXPECT_EQ(r.Item("bGrp", 43)["value"], 7);
    }
}

TEST(DialogRunnerTest, TheModeBoundToTheKeyPicksTheDirectionPad) {
    // Indexed by the mode. Modes 0, 1 and 9 share pad 43, modes 2 and 6 pad 44, modes 3 and 5 pad
    // 45, modes 7 and 8 pad 47, and mode 4 has pad 46 to itself.
    const int pads[10] = {43, 43, 44, 45, 46, 45, 44, 47, 47, 43};
    for (int mode = 0; mode < 10; ++mode) {
        SCOPED_TRACE(mode);
        SessionResult r =
            RunSession("padmode" + std::to_string(mode),
                       "dialog open\ndialog cmBx 1 set " + std::to_string(mode) + "\nprint dialog\n");
        ASSERT_EQ(r.status, 0) << r.err;
        // Checking all five pads also catches an old pad left visible when another mode is chosen.
        for (int id = 43; id <= 47; ++id) EXPECT_EQ(Visible(r, "bGrp", id), id == pads[mode]) << id;
        EXPECT_EQ(r.Item("cmBx", 1)["selected"], mode);
    }
}

TEST(DialogRunnerTest, SectionsOpenAndCloseMovingTheItemsBelow) {
    // A first session shows the section buttons with the camera section open: its fields are there
    // to be found.
    SessionResult r = RunSession("sections", "dialog open\nprint dialog\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.Item("iCmd", 36)["label"], "Hide all sections");
    EXPECT_FALSE(Visible(r, "iCmd", 26));
    EXPECT_TRUE(Visible(r, "iCmd", 31));
    EXPECT_TRUE(Visible(r, "oBtn", 61)) << "the section's items";
    EXPECT_TRUE(Visible(r, "dTxt", 5));
    for (int id = 27; id <= 30; ++id) EXPECT_TRUE(Visible(r, "iCmd", id)) << id;
    EXPECT_FALSE(Visible(r, "dTxt", 7)) << "the next section stays closed";
    // Position with the first section open, the reference for the shift measured in the next
    // session.
    const int open27 = Top(r, "iCmd", 27);

    r = RunSession("sections2",
                   "dialog open\ndialog iCmd 31 press\nprint dialog\nsnapshot dialog folded.png\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Buttons 26 and 31 stand for the same section: 26 shows while it is closed and opens it, 31
    // shows while it is open and closes it.
    EXPECT_TRUE(Visible(r, "iCmd", 26));
    EXPECT_FALSE(Visible(r, "iCmd", 31));
    EXPECT_FALSE(Visible(r, "oBtn", 61));
    // With the font height of 14 the button comes up by 84.
    EXPECT_EQ(Top(r, "iCmd", 27), open27 - 6 * 14) << "first section: 6 font heights";
    // Relayout: the lowest visible item plus a quarter font height plus 2.
    EXPECT_EQ(r.Dialog()["extent"][1], Top(r, "iCmd", 30) + 18 + 14 / 4 + 2);
    // A missing snapshot makes file_size throw, which the test framework reports as a failure, so
    // this covers both a missing and an empty picture.
    EXPECT_TRUE(std::filesystem::file_size(r.dir + "/folded.png") > 0);
    // Reference with the first two sections closed; the sessions below close the first section
    // too, so that the second one alone accounts for a difference.
    const int collapsed28 = Top(r, "iCmd", 28);

    r = RunSession("sections3",
                   "dialog open\ndialog iCmd 31 press\ndialog iCmd 27 press\nprint dialog\n"
                   "snapshot dialog open.png\ndialog iCmd 32 press\nprint dialog\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Top(r, "iCmd", 28), collapsed28) << "closed again";
    EXPECT_FALSE(Visible(r, "dTxt", 7));
    r = RunSession("sections4", "dialog open\ndialog iCmd 31 press\ndialog iCmd 27 press\nprint dialog\n");
    // 4.5 times 14 is 63, against 84 for the first section.
    EXPECT_EQ(Top(r, "iCmd", 28), collapsed28 + 63) << "other sections: 4.5 font heights";
    EXPECT_TRUE(Visible(r, "dTxt", 7));
    // Hiding all sections keeps their state for the next time.
    r = RunSession("sections5", "dialog open\ndialog iCmd 27 press\ndialog iCmd 36 press\nprint dialog\n");
    // Section 2 was open when all sections were hidden, so its field has to vanish together with
    // the buttons.
    EXPECT_FALSE(Visible(r, "dTxt", 7));
    for (int id = 26; id <= 35; ++id) EXPECT_FALSE(Visible(r, "iCmd", id)) << id;
    EXPECT_EQ(r.Item("iCmd", 36)["label"], "Show all sections");
    r = RunSession(
        "sections6",
        "dialog open\ndialog iCmd 27 press\ndialog iCmd 36 press\ndialog iCmd 36 press\nprint dialog\n");
    // The second press on 36 brings back both sections that were open, the second with text 7 and
    // the first with text 5.
    EXPECT_TRUE(Visible(r, "dTxt", 7));
    EXPECT_TRUE(Visible(r, "dTxt", 5));
}

TEST(DialogRunnerTest, ModeAreaFoldsBetweenItsHalves) {
    SessionResult r =
        RunSession("modearea", "dialog open\nprint dialog\ndialog iCmd 23 press\nprint dialog\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Visible(r, "cmBx", 5)) << "the mouse half";
    EXPECT_TRUE(Visible(r, "iCmd", 24));
    EXPECT_FALSE(Visible(r, "iCmd", 23));
    // The rightmost content ends at 630 and half a font height is added, giving 637; folded back,
    // the content ends at 330 and the window at 337.
    EXPECT_EQ(r.Dialog()["extent"][0], 630 + 14 / 2) << "the window widens to its content";
    r = RunSession("modearea2", "dialog open\ndialog iCmd 23 press\ndialog iCmd 24 press\nprint dialog\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(Visible(r, "cmBx", 8));
    EXPECT_TRUE(Visible(r, "iCmd", 23));
    EXPECT_EQ(r.Dialog()["extent"][0], 330 + 14 / 2);
}

TEST(DialogRunnerTest, SpeedsShowInTheModelsUnitAndReset) {
    SessionResult r = RunSession("speeds",
                                 "dialog open\nprint dialog\n"
                                 "dialog dTxt 2 set 10\ndialog dTxt 4 set 4.5\ndialog scle 41 set 12.4\n"
                                 "print dialog\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // A whole speed shows without decimals and a fractional one with two, hence 10 but 4.50.
    EXPECT_EQ(r.Item("dTxt", 2)["text"], "10 km/h");
    EXPECT_EQ(r.Item("dTxt", 4)["text"], "4.50 km/h");
    // Scale 41 and text 3 show one speed, so the 12.4 set on the scale reads 12 in both.
    EXPECT_EQ(r.Item("dTxt", 3)["text"], "12 km/h") << "the scale rounds to whole units";
    EXPECT_EQ(r.Item("scle", 41)["text"], "12 km/h");
    EXPECT_EQ(r.Item("scle", 40)["text"], "10 km/h") << "text 2 re-synchronised its scale";

    r = RunSession("speeds2",
                   "dialog open\ndialog scle 40 set 7.6\ndialog dTxt 3 set 9\ndialog iCmd 37 press\n"
                   "print dialog\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Button 37 drops the speeds set before it. The default fly speed of 1.788 m/s times 3.6 is
    // 6.4368 km/h, and the walk speed of 1.341 m/s gives 4.8276, shown as 6.44 and 4.83.
    EXPECT_EQ(r.Item("dTxt", 2)["text"], "6.44 km/h");
    EXPECT_EQ(r.Item("dTxt", 3)["text"], "4.83 km/h");
    EXPECT_EQ(r.Item("dTxt", 4)["text"], "4.83 km/h");
}

TEST(DialogRunnerTest, KeySpeedSetApartSurvivesTheRedisplayOfTheSpeedTexts) {
    // The key-in sets the walk key speed alone and redisplays the speed texts; the texts show the
    // mouse speed and must not copy it into the key speed.
    SessionResult r = RunSession(
        "keyspeed", "dialog open\nkeyin navigate speed walk key 9\nprint messages\nprint dialog\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(HasText(r.CenterTexts(), "Walk key speed 9.00 km/h")) << r.out;
    EXPECT_EQ(r.Item("dTxt", 3)["text"], "4.83 km/h");
}

TEST_P(DialogUnderToolTest, TypedClipAndStepDistancesAreCheckedAndPutBack) {
    // Each of the five entries breaks a limit. The target is 8.5 m from the eye, so a front
    // distance of exactly 8.5 is refused as well: the front plane has to lie nearer than the
    // target and the back plane beyond it.
    SessionResult r = RunSession("clip", Open() +
                                             "print messages\n"
                                             "dialog dTxt 17 set 8.5\n"  // the eye-target distance
                                             "dialog dTxt 18 set 5\n"    // nearer than the target
                                             "dialog dTxt 19 set -5\n"   // step distance
                                             "dialog dTxt 15 set 1.2\n"  // front fraction >= 1
                                             "dialog dTxt 16 set 0.5\n"  // back fraction <= 1
                                             "print dialog\nprint camera 2\nprint messages\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto texts = r.CenterTexts();
    EXPECT_TRUE(HasText(texts, "Front clip distance refused"));
    EXPECT_TRUE(HasText(texts, "Back clip distance refused"));
    EXPECT_TRUE(HasText(texts, "Step distance must be positive and at most 2147483.6470"));
    // One beep for each refused entry; an entry taken by mistake or a beep given twice changes the
    // count.
    EXPECT_EQ(r.Beeps(), 5);
    EXPECT_EQ(r.Item("dTxt", 17)["text"], "0.100000") << "the text is put back";
    EXPECT_EQ(r.Item("dTxt", 18)["text"], "60.000000");
    // Text 15 shows the front distance as a fraction of the eye-target distance: 100 / 8500 =
    // 0.011765.
    EXPECT_EQ(r.Item("dTxt", 15)["text"], "0.011765");
    EXPECT_EQ(r.Camera()["front"], 100.0);
    EXPECT_EQ(r.Camera()["back"], 60000.0);

    r = RunSession("clip2", Open() +
                                "dialog dTxt 17 set 0.5\ndialog dTxt 16 set 2\nprint camera 2\n"
                                "print dialog\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The same two planes taken both ways: 0.5 m as a distance gives 500 design units, and the
    // fraction 2 gives 2 x 8500 = 17000.
    EXPECT_NEAR(r.Camera()["front"].get<double>(), 500.0, 1e-6);
    EXPECT_NEAR(r.Camera()["back"].get<double>(), 17000.0, 1e-6) << "2 x the eye-target distance";
    EXPECT_EQ(r.Beeps(), 0);
}

TEST_P(DialogUnderToolTest, FocusDistanceMovesTheFocusAlongTheViewAndMustBePositive) {
    SessionResult r = RunSession("focusdist", Open() +
                                                  "dialog dTxt 6 set 4\nprint camera 2\nprint dialog\n"
                                                  "dialog dTxt 6 set -1\nprint camera 2\nprint dialog\n"
                                                  "print messages\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.Camera()["target"][0].get<double>(), 1500.0 + 4000.0, 1e-6) << "4 m ahead of the eye";
    EXPECT_EQ(r.Item("dTxt", 6)["text"], "4.000000") << "a distance <= 0 is put back";
    // For the angle to stay at 70 degrees, the half width seen at the focus has to shrink with the
    // distance, from 8.5 x tan 35 = 5.95 m to 4 x tan 35 = 2.80 m.
    EXPECT_NEAR(r.Item("dTxt", 11)["value"].get<double>(), 70.0, 1e-6) << "the lens keeps its angle";
    EXPECT_EQ(r.Beeps(), 1);
}

TEST_P(DialogUnderToolTest, LensAngleIsClampedAndTheVerticalAngleFollows) {
    SessionResult r = RunSession("lens", Open() + "dialog dTxt 11 set 200\nprint camera 2\nprint dialog\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.Camera()["lensAngle"].get<double>(), 170.0, 1e-6);
    EXPECT_EQ(r.Item("dTxt", 11)["text"], "170.00");
    // The aspect divides the tangent of the half angle, not the angle itself: tan 85 = 11.43, over
    // 4/3 gives 8.57, whose arctangent doubled is about 166.7 degrees.
    const double vertical = 2 * std::atan(std::tan(85 * kPi / 180) / (4.0 / 3.0)) * 180 / kPi;
    EXPECT_NEAR(r.Item("dTxt", 12)["value"].get<double>(), vertical, 1e-6);
}

TEST_P(DialogUnderToolTest, LensLengthGivesTheAngleOnTheFrameAndStandardLensesAreRecognised) {
    struct Case {
        // The text item to type into: 21 takes the lens angle and 22 the lens length.
        std::string item, value;
        int kind;
        double angle;
    };
    // Half of the 42.4 frame over a length of 200 gives about 12.1 degrees.
    const double tele = 2 * std::atan(21.2 / 200) * 180 / kPi;
    // The angles probe how close a match has to be: 46.0 counts as standard lens 3 and 74.2 as
    // lens 2, while 46.2 and 74.5 are already too far off and become 7, the custom lens.
    for (const Case& c :
         {Case{"22", "200", 5, tele}, Case{"21", "46.0", 3, 46.0}, Case{"21", "46.2", 7, 46.2},
          Case{"21", "74.2", 2, 74.2}, Case{"21", "74.5", 7, 74.5}}) {
        SCOPED_TRACE(c.item + " " + c.value);
        SessionResult r =
            RunSession("stdlens" + c.item + c.value,
                       Open() + "dialog dTxt " + c.item + " set " + c.value + "\nprint dialog\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NEAR(r.Item("dTxt", 21)["value"].get<double>(), c.angle, 1e-6);
        EXPECT_EQ(r.Item("oBtn", 60)["value"], c.kind);
        EXPECT_EQ(Enabled(r, "dTxt", 21), c.kind == 7) << "texts 21 and 22 only without a standard lens";
        EXPECT_EQ(Enabled(r, "dTxt", 22), c.kind == 7);
    }
    // The shown length is the 42.4 frame's for the view's 70 degree lens; a length <= 0 is refused.
    SessionResult r = RunSession(
        "lenslength", Open() + "print dialog\ndialog dTxt 22 set 0\nprint dialog\nprint messages\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // 21.2 / tan 35 is about 30.28, the length that belongs to 70 degrees; the refused 0 must
    // leave it standing.
    EXPECT_NEAR(r.Item("dTxt", 22)["value"].get<double>(), 21.2 / std::tan(35 * kPi / 180), 1e-6);
    EXPECT_NEAR(r.Item("dTxt", 21)["value"].get<double>(), 70.0, 1e-4);
    EXPECT_EQ(r.Beeps(), 1);
}

TEST(DialogRunnerTest, StandardLensReachesTheCameraWhileTheEditToolRuns) {
    // Without a camera tool only the camera model changes; with the camera edit tool the view follows.
    SessionResult r =
        RunSession("stdlensview", OpenCameraDialog() + "dialog oBtn 60 set 5\nprint camera 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Lens 5 would narrow the view to about 12.1 degrees, so 70 shows that the view was left
    // alone.
    EXPECT_NEAR(r.Camera()["lensAngle"].get<double>(), 70.0, 1e-6);
    r = RunSession("stdlensedit", "keyin camera edit 3\n" + OpenCameraDialog() +
                                      "dialog oBtn 60 set 5\nprint camera 2\nprint dialog\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.Camera()["lensAngle"].get<double>(), 2 * std::atan(21.2 / 200) * 180 / kPi, 1e-6);
    EXPECT_FALSE(Enabled(r, "dTxt", 21));
    // Choosing the lens fills in its length as well, although the texts cannot be typed into while
    // a standard lens is set.
    EXPECT_EQ(r.Item("dTxt", 22)["value"], 200.0);
    // A camera being set up over the edit tool is left to the setup tool's last click.
    r = RunSession("stdlenssetup",
                   "keyin camera edit 3\n" + OpenCameraDialog() +
                       "keyin camera setup\ndata 2 200 150\ndialog oBtn 60 set 5\nprint camera 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.Camera()["lensAngle"].get<double>(), 70.0, 1e-6);
}

TEST_P(DialogUnderToolTest, EyeHeightRaisesTheEyeOrIsRefusedWhereTheSpaceIsTooLow) {
    // In a room: the eye goes to the eye height above the floor.
    SessionResult r =
        RunSession("eyeroom", Open() +
                                  "dialog dTxt 103 set 12\ndialog dTxt 104 set 4\n"
                                  "dialog dTxt 5 set 6\ndialog dTxt 101 set 4\n"
                                  "dialog tBtn 29 press\nprint camera 2\nprint dialog\nprint messages\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The floor lies at z 0, so the default eye height of 1.7272 m puts the eye at 1727.2 design
    // units.
    EXPECT_NEAR(r.Camera()["eye"][2].get<double>(), 1727.2, 1e-6);
    EXPECT_TRUE(Enabled(r, "dTxt", 1)) << "the eye height text follows the toggle";
    EXPECT_EQ(r.Beeps(), 0);

    // Under the low passage (1.6 m): refused, the present height becomes the eye height.
    r = RunSession("eyelow", Open() +
                                 "dialog dTxt 103 set 12\ndialog dTxt 5 set 9\ndialog dTxt 102 set 1\n"
                                 "dialog dTxt 105 set 1\ndialog tBtn 29 press\nprint camera 2\nprint dialog\n"
                                 "print messages\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The script had set the eye to a height of 1 m. Standing at 1.7272 m does not fit under 1.6
    // m, so the toggle must not move it.
    EXPECT_NEAR(r.Camera()["eye"][2].get<double>(), 1000.0, 1e-6) << "the eye stays";
    const double taken = r.Item("dTxt", 1)["value"].get<double>();
    EXPECT_GT(taken, 0.0);
    EXPECT_LT(taken, 1600.0) << "the present height above the floor becomes the eye height";
    ASSERT_FALSE(r.CenterTexts().empty());
    const std::string text = r.CenterTexts().front();
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test. The height itself varies, so just the words around it are checked.
    EXPECT_EQ(text.rfind("The free height ", 0), 0u) << text;
    EXPECT_NE(text.find(" is lower than the eye height"), std::string::npos) << text;
    EXPECT_GE(r.Beeps(), 1);
}

TEST_P(DialogUnderToolTest, KeyMonitorFollowsTheDialogAndTheComboLatchKeepsKeys) {
    SessionResult r = RunSession(
        "latch", Open() +
                     "key Up\nprint camera 2\n"                           // 1: the monitor steps
                     "dialog cmBx 1 key Enter\nkey Up\nprint camera 2\n"  // 2: latched, no step
                     "dialog cmBx 1 key Enter\nkey Up\nprint camera 2\n"  // 3: cleared, a step
                     "dialog cmBx 1 key Space\ndialog cmBx 1 key Escape\nkey Up\nprint camera 2\n"  // 4
                     "dialog close\nkey Up\nprint camera 2\n");  // 5: monitor removed
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<double> x;
    // Picks the camera reports out of the mixed output; they arrive in script order, so x[0] to
    // x[4] belong to the steps numbered 1 to 5 above.
    for (const auto& j : r.lines)
        if (j.contains("cameraOn")) x.push_back(j["eye"][0].get<double>());
    // Fatal on purpose, as the checks below index all five values.
    ASSERT_EQ(x.size(), 5u);
    EXPECT_GT(x[0], 1500.0 + 1.0);
    // Compared exactly: while the latch is set the key must not touch the camera at all.
    EXPECT_EQ(x[1], x[0]);
    EXPECT_GT(x[2], x[1] + 1.0);
    // Space and Escape have to set and clear the latch just as the pair of Enter keys did, or this
    // step would be missing.
    EXPECT_GT(x[3], x[2] + 1.0);
    EXPECT_EQ(x[4], x[3]);
}

TEST(DialogRunnerTest, HelpWindowListsBindingsAndKeysAndClosesOnItsLists) {
    SessionResult r = RunSession("help",
                                 "dialog open\ndialog iCmd 25 press\nprint dialog 101\n"
                                 "dialog lBox 102 press\nprint dialog 101\n"
                                 "dialog iCmd 25 press\ndialog lBox 101 key Escape\nprint dialog 101\n");
    EXPECT_EQ(r.status, 1) << "the two prints of the closed window fail";
    EXPECT_NE(r.err.find("line 5: dialog 101 is not open"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 8: dialog 101 is not open"), std::string::npos) << r.err;
    nlohmann::json bindings = r.Item("lBox", 102), keys = r.Item("lBox", 101);
    ASSERT_EQ(bindings["members"].size(), 8u);
    EXPECT_EQ(bindings["members"][0], "Keys: Walk");
    EXPECT_EQ(bindings["members"][3], "Alt+keys: Glide");
    EXPECT_EQ(bindings["members"][7], "Alt+mouse: Glide (Glide: move along the floor)");
    EXPECT_EQ(keys["members"].size(), 8u);
    // The top of the key list is compared with the bottom edge of the binding list, leaving a gap
    // of 4.
    EXPECT_EQ(keys["rect"][1], bindings["rect"][3].get<int>() + 4) << "below the list of bindings";
    nlohmann::json help = r.Dialog(101);
    EXPECT_EQ(help["title"], "Navigation help");
    // Left edge plus width must not pass 2000, the right edge of the screen.
    EXPECT_LE(help["place"][0].get<int>() + help["extent"][0].get<int>(), 2000) << "inside the screen";
}

TEST(DialogRunnerTest, PickPathStartsThePickOfTheCameraPath) {
    SessionResult r = RunSession("path",
                                 "dialog open\ndialog iCmd 30 press\n"
                                 "dialog iCmd 39 press\nprint messages\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Compares the raw output line, so the order of the keys and the message type count along with
    // the text.
    EXPECT_NE(r.out.find(R"({"field":"prompt","text":"Identify the camera path","type":0})"),
              std::string::npos)
        << r.out;
}

}  // namespace
