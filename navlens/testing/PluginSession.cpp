/*
 * Sets up and tears down a plug-in session for tests, and measures what a test did to the camera
 * and the messages. StartPluginSession() begins from empty state, and EndPluginSession() leaves it
 * empty for the next test. In between, PlaceCamera() gives a known starting view and ChangeSince()
 * expresses a movement in the camera's own axes.
 */
#include "testing/PluginSession.h"

#include <cmath>

#include "camera/Camera.h"
#include "frame/PluginFrame.h"
#include "state/PluginState.h"
#include "state/ResourceIds.h"
#include "velahost/DialogSession.h"

namespace navlens::testing {

const char* const kScenePath = NAVLENS_SCENE_DIR "/building.json";
const char* const kSceneDir = NAVLENS_SCENE_DIR;
const char* const kResourcePath = NAVLENS_RSC_PATH;
const char* const kPluginPath = NAVLENS_PLUGIN_PATH;
const char* const kRunnerPath = RUNNER_PATH;
const char* const kPluginName = "libnavlens";

void ResetSessions() {
    velahost::ResetSession();
    pluginState().Release();
}

void StartPluginSession(bool openDialog) {
    ResetSessions();
    std::string error;
    // The scene comes before XenMain() because the NavInfo constructor takes its eye height from
    // the active model's units. A failed ASSERT returns from this function only, so the caller
    // runs on.
    ASSERT_EQ(velahost::LoadScene(kScenePath, &error), XEN_SUCCESS) << error;
    ASSERT_EQ(velahost::AttachTestPlugin(kPluginName, kResourcePath), XEN_SUCCESS);
    char name[] = "navlens";
    char* argv[] = {name, nullptr};
    ASSERT_EQ(XenMain(1, argv), XEN_SUCCESS);
    if (openDialog) {
        ASSERT_EQ(velahost::OpenDialog(1), XEN_SUCCESS);
    }
    // Drops the messages of the start, so that CountMessages() sees only those of the test.
    velahost::ClearMessages();
}

void EndPluginSession() {
    // Runs while the session and the plug-in state still exist; ResetSessions() then removes both.
    xenState_startDefaultCommand();
    ResetSessions();
}

void PlaceCamera(int view, const DPoint3d& eye, double heading, double pitch) {
    const double h = heading * M_PI / 180.0, p = pitch * M_PI / 180.0;
    const double d = 5000.0;
    // Heading turns from the x axis towards y, and pitch lifts towards z: heading 90, pitch 0 puts
    // the target 5000 units along y from the eye.
    const DPoint3d target{eye.x + d * std::cos(h) * std::cos(p), eye.y + d * std::sin(h) * std::cos(p),
                          eye.z + d * std::sin(p)};
    // Near the vertical the z axis is almost parallel to the line of sight and cannot serve as up,
    // so the horizontal direction of the heading is used.
    const DVec3d up = std::fabs(pitch) < 89.0 ? DVec3d{0.0, 0.0, 1.0} : DVec3d{std::cos(h), std::sin(h), 0.0};
    ASSERT_EQ(
        xenView_setCameraParameters(&eye, &target, &up, nullptr, nullptr, nullptr, nullptr, nullptr, view),
        XEN_SUCCESS);
    // The plug-in's camera is read again only if it belongs to this view.
    if (activeCamera().viewNumber == view) {
        ASSERT_EQ(activeCamera().ReadFromView(view), 0);
    }
}

int CountMessages(const std::string& field, const std::string& text) {
    int n = 0;
    for (const velahost::SessionMessage& m : velahost::Messages())
        n += (field.empty() || m.field == field) && m.text == text;
    return n;
}

std::string PluginMessage(int entry) {
    char text[256] = "";
    xenResource_loadFromStringList(text, sizeof text, nullptr, kMessageList, entry);
    return text;
}

CameraChange ChangeSince(const Camera& before, const Camera& after) {
    const DVec3d move{after.eye.x - before.eye.x, after.eye.y - before.eye.y, after.eye.z - before.eye.z};
    const DVec3d forward = before.GetForwardDirection();
    const DVec3d up = before.up;
    // Forward x up: looking along y with z up gives x as right. The axes are those of the camera
    // before the move.
    const DVec3d right{forward.y * up.z - forward.z * up.y, forward.z * up.x - forward.x * up.z,
                       forward.x * up.y - forward.y * up.x};
    const auto dot = [](const DVec3d& a, const DVec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    // Brings a difference into the range above -180 up to 180: from 170 to -170 is -340, which
    // becomes 20.
    const auto wrap = [](double a) {
        while (a > 180.0) a -= 360.0;
        while (a <= -180.0) a += 360.0;
        return a;
    };
    return CameraChange{dot(move, forward),
                        dot(move, right),
                        dot(move, up),
                        wrap(after.heading - before.heading),
                        after.pitch - before.pitch,
                        wrap(after.roll - before.roll)};
}

Camera CopyOf(const Camera& camera) {
    Camera c;
    c.CopyFrom(camera);
    return c;
}

}  // namespace navlens::testing
