// The tool settings dialog as a user meets it: a camera tool running and the dialog open, driven
// through velahost-run with the real plug-in on the sample building. The eye of view 2 (the
// corridor camera) starts at (1500, 7200, 1700) looking along +x, 15 mm beside the tour path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DialogSession.h"

namespace {

double Eye(const nlohmann::json& camera, int axis) {
    return camera["eye"][axis].get<double>();
}

// The cameras printed, in order.
std::vector<nlohmann::json> Cameras(const SessionResult& r) {
    std::vector<nlohmann::json> v;
    for (const auto& j : r.lines)
        if (j.contains("cameraOn")) v.push_back(j);
    return v;
}

// The last printed navigation report (a line with "navigating").
nlohmann::json Navigation(const SessionResult& r) {
    nlohmann::json found;
    for (const auto& j : r.lines)
        if (j.contains("navigating") && j.contains("speedFactor")) found = j;
    return found;
}

bool Said(const SessionResult& r, const std::string& start) {
    for (const std::string& t : r.CenterTexts())
        if (t.rfind(start, 0) == 0) return true;
    return false;
}

// The key-ins that leave view 2 selected as the camera view, each with the mode a key step uses
// and its step: 1000 design units per metre, a dynamics interval of 100 ms.
struct Tool {
    const char* name;
    std::string start;
    double keyStep;  // design units of one forward key step
    int speedText;   // the dialog's speed text of that step: 3 walk, 2 fly
};
const double kWalkStep = 134.1, kFlyStep = 178.8;
const Tool kTools[] = {
    {"edit", "keyin camera edit 3\ndata 2 200 150\n", kWalkStep, 3},
    {"navigate", "keyin camera navigate 3\n", kWalkStep, 3},
    {"simple", "keyin navigate simple 3\n", kFlyStep, 2},  // its key binding is Navigate: a fly step
    {"setup", "keyin camera setup\ndata 2 200 150\n", kWalkStep, 3},  // waiting for the eye
    {"projection", "keyin camera projection centered\ndata 2 200 150\n", kWalkStep, 3},
};

TEST(ToolDialogRunnerTest, EachDialogActionUnderEachToolKeepsACameraAndStepsOnce) {
    struct Action {
        const char* name;
        std::string lines;
        double dx, dz;     // the eye's move (design units); dx in key steps when steps is set
        bool steps;        // dx counts key steps of the tool
        double lensAngle;  // the lens after the action
    };
    for (const Tool& tool : kTools) {
        const Action actions[] = {
            {"height", "dialog tBtn 29 set 1\n", 0.0, 27.2, false, 70.0},
            {"key", "key Up\n", 1.0, 0.0, true, 70.0},
            {"pad", "dialog bGrp 43 set 1\n", 1.0, 0.0, true, 70.0},
            {"lens", "dialog iCmd 27 press\ndialog dTxt 11 set 50\n", 0.0, 0.0, false, 50.0},
            // Twice the speed: the next key step is twice as long.
            {"speed",
             "dialog dTxt " + std::to_string(tool.speedText) + " set " +
                 (tool.speedText == 3 ? "9.6552" : "12.8736") + "\nkey Up\n",
             2.0, 0.0, true, 70.0},
        };
        for (const Action& a : actions) {
            SCOPED_TRACE(std::string(tool.name) + " / " + a.name);
            SessionResult r = RunSession(
                std::string("table-") + tool.name + "-" + a.name,
                tool.start + "dialog open\nprint camera 2\n" + a.lines + "print camera 2\nprint messages\n");
            ASSERT_EQ(r.status, 0) << r.err;
            const std::vector<nlohmann::json> cams = Cameras(r);
            ASSERT_EQ(cams.size(), 2u);
            const nlohmann::json &before = cams[0], &after = cams[1];
            EXPECT_TRUE(before["cameraOn"].get<bool>());
            EXPECT_TRUE(after["cameraOn"].get<bool>()) << "the camera stays a camera";
            const double dx = a.steps ? a.dx * tool.keyStep : a.dx;
            EXPECT_NEAR(Eye(after, 0) - Eye(before, 0), dx, 1e-6) << "one step, applied once";
            EXPECT_NEAR(Eye(after, 1) - Eye(before, 1), 0.0, 1e-6);
            EXPECT_NEAR(Eye(after, 2) - Eye(before, 2), a.dz, 1e-6);
            EXPECT_NEAR(after["lensAngle"].get<double>(), a.lensAngle, 1e-6);
            EXPECT_EQ(r.Beeps(), 0);
        }
    }
}

TEST(ToolDialogRunnerTest, HeightUnderTheEditToolKeepsTheCameraAlsoWhereTheSpaceIsTooLow) {
    // Off the path in the corridor, then under the 1.6 m passage (the refusal keeps the eye).
    struct Case {
        const char* name;
        std::string moves;
        double eyeZ;
        bool refused;
    };
    for (const Case& c :
         {Case{"corridor", "dialog dTxt 101 set 7.6\ndialog dTxt 104 set 7.6\n", 1727.2, false},
          Case{"passage",
               "dialog dTxt 103 set 12\ndialog dTxt 5 set 9\ndialog dTxt 102 set 1\n"
               "dialog dTxt 105 set 1\n",
               1000.0, true}}) {
        SCOPED_TRACE(c.name);
        SessionResult r = RunSession(std::string("editheight-") + c.name,
                                     "keyin camera edit 3\ndialog open\n" + c.moves +
                                         "dialog tBtn 29 set 1\nprint camera 2\nprint messages\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.Camera()["cameraOn"].get<bool>());
        EXPECT_NEAR(Eye(r.Camera(), 2), c.eyeZ, 1e-6);
        EXPECT_EQ(Said(r, "The free height "), c.refused);
    }
}

TEST(ToolDialogRunnerTest, KeysStepUnderTheEditToolStartedFirst) {
    SessionResult r = RunSession("editkeys",
                                 "keyin camera edit 3\ndialog open\nprint camera 2\nkey Up\nprint camera 2\n"
                                 "key Left 8\nprint camera 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<nlohmann::json> cams = Cameras(r);
    ASSERT_EQ(cams.size(), 3u);
    EXPECT_NEAR(Eye(cams[1], 0) - Eye(cams[0], 0), kWalkStep, 1e-6) << "Up walks one step";
    // Ctrl+Left turns (the Ctrl key binding): the eye stays, the target swings to the left (+y).
    EXPECT_EQ(cams[2]["eye"], cams[1]["eye"]);
    EXPECT_GT(cams[2]["target"][1].get<double>(), cams[1]["target"][1].get<double>() + 1.0);
}

TEST(ToolDialogRunnerTest, TheHeightProbeLooksThroughTheTourPathAndKeepsASaneEyeHeight) {
    SessionResult r =
        RunSession("pathheight",
                   "keyin camera navigate 3\ndialog open\ndialog tBtn 29 set 1\nprint camera 2\n"
                   "print messages\nunload\nload\nprint navigation\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(Said(r, "The free height ")) << "the path is no ceiling";
    EXPECT_NEAR(Eye(r.Camera(), 2), 1727.2, 1e-6) << "on the floor 1.7272 m below";
    EXPECT_DOUBLE_EQ(Navigation(r)["eyeHeight"].get<double>(), 1727.2) << "kept in the preferences";

    // A typed eye height too low to stand at is refused and the old one stays.
    r = RunSession("loweye",
                   "keyin camera navigate 3\ndialog open\ndialog tBtn 29 set 1\ndialog dTxt 1 set 0.01\n"
                   "print navigation\nprint dialog\nprint messages\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_DOUBLE_EQ(Navigation(r)["eyeHeight"].get<double>(), 1727.2);
    EXPECT_EQ(r.Item("dTxt", 1)["text"], "1.727200");
    EXPECT_TRUE(Said(r, "The eye height must be at least 0.3048"));
    EXPECT_EQ(r.Beeps(), 1);
}

TEST(ToolDialogRunnerTest, AboveGroundPutsEyeAndFocusAtTheirHeightsOverAPlanPick) {
    // The plan (view 0) shows the floor's top face at z 0: picked points lie on it.
    SessionResult r = RunSession("aboveground",
                                 "keyin camera setup\ndata 2 200 150\ndialog open\ndialog iCmd 30 press\n"
                                 "dialog tBtn 38 set 1\ndialog dTxt 23 set 1.5\ndialog tBtn 39 set 1\n"
                                 "dialog dTxt 24 set 0.8\ndata 0 130 200\nmotion 0 330 200\ndata 0 330 200\n"
                                 "print camera 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(Eye(r.Camera(), 2), 1500.0, 1e-6);
    EXPECT_NEAR(r.Camera()["target"][2].get<double>(), 800.0, 1e-6);
}

TEST(ToolDialogRunnerTest, DistanceFieldsShowAndTakeMasterUnits) {
    // A first session shows the default 1.7272 m in metres, like the eye coordinates beside it.
    SessionResult r = RunSession("units-first", "keyin camera navigate 3\ndialog open\nprint dialog\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.Item("dTxt", 1)["text"], "1.727200");
    EXPECT_EQ(r.Item("dTxt", 5)["text"], "1.500000");

    r = RunSession(
        "units",
        "keyin camera navigate 3\ndialog open\ndialog iCmd 30 press\ndialog tBtn 29 set 1\n"
        "dialog dTxt 1 set 1.6\ndialog tBtn 38 set 1\ndialog dTxt 23 set 1.5\ndialog tBtn 40 set 1\n"
        "dialog dTxt 25 set -0.25\ndialog dTxt 26 set 0.1\nprint dialog\nprint camera 2\n"
        "unload\nload\nprint navigation\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(Eye(r.Camera(), 2), 1600.0, 1e-6) << "1.6 is metres: the eye 1.6 m above the floor";
    EXPECT_EQ(r.Item("dTxt", 1)["text"], "1.600000");
    EXPECT_EQ(r.Item("dTxt", 23)["text"], "1.500000");
    EXPECT_EQ(r.Item("dTxt", 25)["text"], "-0.250000");
    EXPECT_EQ(r.Item("dTxt", 26)["text"], "0.100000");
    // The settings keep design units, and the stored preferences their format.
    EXPECT_DOUBLE_EQ(Navigation(r)["eyeHeight"].get<double>(), 1600.0);
}

TEST(ToolDialogRunnerTest, ADragReleasedAtThePressEndsANavigationWithoutContinuous) {
    // Without continuous navigation each step puts the cursor back to the anchor, so a real mouse
    // is released where it was pressed, however far it was dragged.
    struct Case {
        const char* name;
        std::string drag;
        int navigating;
    };
    for (const Case& c :
         {Case{"dragged", "motion 2 240 150\nadvance 100\nmotion 2 260 150\nadvance 100\n", 0},
          Case{"click", "advance 100\n", 1}}) {
        SCOPED_TRACE(c.name);
        SessionResult r = RunSession(std::string("release-") + c.name,
                                     "keyin camera navigate 3\nkeyin navigate continuous 0\npress 2 200 150\n"
                                     "advance 100\n" +
                                         c.drag + "release 2 200 150\nprint navigation\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Navigation(r)["navigating"], c.navigating);
    }
}

TEST(ToolDialogRunnerTest, RestartingTheNavigateToolAfterAPathTellsThatThePathWent) {
    SessionResult r =
        RunSession("pathrestart",
                   "keyin camera navigate 3\nkeyin navigate path\ndata 0 50 113\n"
                   "print messages\nkeyin camera navigate 3\nprint navigation\nprint messages\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(Navigation(r)["followPath"].get<bool>());
    EXPECT_TRUE(Said(r, "The camera path went with the navigation tool"));
}

TEST(ToolDialogRunnerTest, TheDirectionPadNamesWhatTheNavigateModeDoes) {
    SessionResult r = RunSession("padnames", "dialog open\ndialog cmBx 1 set 9\nprint dialog\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json members = r.Item("bGrp", 43)["members"];
    ASSERT_EQ(members.size(), 4u);
    // Navigate keys fly forward and back and slide sideways.
    EXPECT_EQ(members[1].get<std::string>().rfind("Slide left\n", 0), 0u) << members[1];
    EXPECT_EQ(members[3].get<std::string>().rfind("Slide right\n", 0), 0u) << members[3];
}

TEST(ToolDialogRunnerTest, KeyStepsAfterAMouseNavigationAreWhole) {
    // The continuous loop steps every 25 ms, a quarter of the dynamics interval.
    SessionResult r =
        RunSession("speedfactor",
                   "keyin camera navigate 3\ndata 2 200 150\nmotion 2 200 120\nrest 2 200 120 300\n"
                   "data 2 200 120\nprint navigation\ndialog open\nprint camera 2\nkey Up\n"
                   "print camera 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Navigation(r)["speedFactor"], 1.0);
    const std::vector<nlohmann::json> cams = Cameras(r);
    ASSERT_EQ(cams.size(), 2u);
    EXPECT_NEAR(Eye(cams[1], 0) - Eye(cams[0], 0), kWalkStep, 1e-6);
}

TEST(ToolDialogRunnerTest, AWalkAlongThePathTurnsWithTheCurve) {
    SessionResult r = RunSession(
        "pathturn",
        "keyin camera navigate 3\nkeyin navigate speed walk mouse 40\nkeyin navigate path\n"
        "data 0 50 113\ndata 2 200 150\nmotion 2 200 20\nrest 2 200 20 2000\ndata 2 200 20\nprint camera 2\n"
        "print navigation\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json nav = Navigation(r);
    ASSERT_DOUBLE_EQ(nav["pathPosition"].get<double>(), nav["pathLength"].get<double>())
        << "walked to the end";
    // At the end the camera looks along the last span of the path, from (15500, 3500) to (17000, 2500).
    const nlohmann::json cam = r.Camera();
    const double fx = cam["target"][0].get<double>() - Eye(cam, 0),
                 fy = cam["target"][1].get<double>() - Eye(cam, 1);
    const double l = std::hypot(fx, fy);
    EXPECT_NEAR(fx / l, 1500.0 / std::hypot(1500.0, 1000.0), 1e-3);
    EXPECT_NEAR(fy / l, -1000.0 / std::hypot(1500.0, 1000.0), 1e-3);
}

TEST(ToolDialogRunnerTest, CustomLensStaysCustomWithItsFieldsOpen) {
    SessionResult r =
        RunSession("customlens", OpenCameraDialog() +
                                     "dialog oBtn 60 set 3\nprint dialog\ndialog oBtn 60 set 7\n"
                                     "print dialog\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.Item("oBtn", 60)["value"], 7);
    EXPECT_TRUE(r.Item("dTxt", 21)["enabled"].get<bool>());
    EXPECT_TRUE(r.Item("dTxt", 22)["enabled"].get<bool>());
    EXPECT_NEAR(r.Item("dTxt", 21)["value"].get<double>(), 46.0, 0.1) << "the normal lens chosen before";
    // The lens length reads as a value with its unit after it.
    const std::string length = r.Item("dTxt", 22)["text"];
    EXPECT_EQ(length.substr(length.size() - 3), " mm") << length;
    EXPECT_EQ(r.Item("dTxt", 22).value("label", ""), "");
}

TEST(ToolDialogRunnerTest, StepValuesAndTheRollAngleShowUnderTheTools) {
    SessionResult r =
        RunSession("steps",
                   "dialog open\ndialog iCmd 29 press\ndialog iCmd 30 press\nkeyin camera navigate 3\n"
                   "print dialog\nkeyin camera roll 30\nprint dialog\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // A tenth of the corridor camera's 8.5 m focus distance, and 5 degrees.
    EXPECT_EQ(r.Item("dTxt", 19)["text"], "0.850000");
    EXPECT_EQ(r.Item("dTxt", 20)["text"], "5.00");
    EXPECT_EQ(r.Item("dTxt", 14)["text"], "30.00") << "the roll tool's angle";
    EXPECT_EQ(r.Item("dTxt", 25)["text"], "0.000000") << "the path offset is left alone";
}

TEST(ToolDialogRunnerTest, StateListsOnlyTheHandlesShown) {
    SessionResult r = RunSession("handlestate",
                                 "keyin camera edit 3\ndata 2 200 150\nprint state editing\ndisplay 2 50 on\n"
                                 "display 2 51 on\nprint state editing\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<nlohmann::json> states;
    for (const auto& j : r.lines)
        if (j.contains("handlePoints")) states.push_back(j["handlePoints"]);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(states[0].contains("6") && states[0].contains("7"));
    EXPECT_FALSE(states[1].contains("6")) << "front clipping off hides the front clip handle";
    EXPECT_FALSE(states[1].contains("7"));
    EXPECT_TRUE(states[1].contains("1") && states[1].contains("2"));
}

TEST(ToolDialogRunnerTest, TheHostPromptsInWords) {
    SessionResult r = RunSession("prompts",
                                 "keyin camera setup\ndata 2 200 150\nprint messages\ndata 0 130 200\n"
                                 "print messages\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> prompts;
    for (const auto& j : r.lines)
        if (j.value("field", "") == "prompt") prompts.push_back(j.value("text", ""));
    EXPECT_EQ(prompts, (std::vector<std::string>{"Enter the eye point", "Enter the target point"}));
}

TEST(ToolDialogRunnerTest, TheModeBindingsShownFollowNavigateSimpleInAndOut) {
    SessionResult r =
        RunSession("simplebindings",
                   "dialog open\nkeyin navigate simple 3\nprint dialog\ndialog tBtn 29 set 1\nkey +\n"
                   "keyin camera edit 3\nprint dialog\nprint navigation\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<int> keys;
    std::vector<std::string> left;
    for (const auto& j : r.lines) {
        if (j.value("type", "") == "cmBx" && j.value("id", 0) == 1) keys.push_back(j["selected"]);
        if (j.value("type", "") == "bGrp" && j.value("id", 0) == 43)
            left.push_back(
                j["members"][1].get<std::string>().substr(0, j["members"][1].get<std::string>().find('\n')));
    }
    // Its own Navigate binding while it runs, the user's Walk when it has gone.
    EXPECT_EQ(keys, (std::vector<int>{9, 0}));
    EXPECT_EQ(left, (std::vector<std::string>{"Slide left", "Turn left"}));
    // The options come back as they were before the tool, and their toggles with them.
    EXPECT_FALSE(Navigation(r)["height"].get<bool>());
    EXPECT_DOUBLE_EQ(Navigation(r)["mouseMoveSpeed"].get<double>(), 1.341) << "the speed raised meanwhile";
    EXPECT_DOUBLE_EQ(Navigation(r)["keyMoveSpeed"].get<double>(), 1.341);
    EXPECT_EQ(r.Item("tBtn", 29)["value"], 0);
    EXPECT_FALSE(r.Item("dTxt", 1)["enabled"].get<bool>());
}

}  // namespace
