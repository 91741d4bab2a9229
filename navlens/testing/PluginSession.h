// PluginSession: the one fixture of the plug-in's tests. Each test gets a fresh host session with
// the sample building, the plug-in's code (linked into the test) attached under one name with its
// resource file, XenMain run (so a fresh plug-in state) and the tool settings window open, as a user
// has it while the tools run. The end of a test ends the running tools and drops both the host's and
// the plug-in's state, so that no test sees what another left behind, in any order.
//
// The sample building's views: 0 the plan (parallel, 60 design units per pixel, centred on 10000,
// 5000), 1 an oblique parallel view, 2 the corridor camera (eye 1500, 7200, 1700 looking along +x),
// 3 an overview camera.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "camera/Camera.h"
#include "velahost/HostSession.h"
#include "velahost/VelaHost.h"

namespace navlens::testing {

// The files every test finds by these paths.
extern const char* const kScenePath;     // the sample building
extern const char* const kSceneDir;      // the folder of the sample scenes
extern const char* const kResourcePath;  // the plug-in's resource file
extern const char* const kPluginPath;    // the plug-in's shared library
extern const char* const kRunnerPath;    // velahost-run
// The name the linked-in plug-in is attached under.
extern const char* const kPluginName;

// A fresh host session (no model, no plug-in) and a fresh plug-in state, for the tests of a room's
// parts that build their own scene.
void ResetSessions();
// A fresh host session on the sample building with the plug-in attached and entered; with
// openDialog, the tool settings window is opened too. The messages start empty.
void StartPluginSession(bool openDialog = true);
// Ends the running tools, then drops the host's and the plug-in's state.
void EndPluginSession();

// Puts the camera of `view` at eye, looking along heading (degrees, about +z) and pitch (degrees up),
// and re-reads activeCamera when it shows that view.
void PlaceCamera(int view, const DPoint3d& eye, double heading, double pitch = 0.0);

// Messages since the last ClearMessages with this text, of this field ("center", "error",
// "prompt", "status", ...; empty: any field).
int CountMessages(const std::string& field, const std::string& text);
inline bool SawMessage(const std::string& field, const std::string& text) {
    return CountMessages(field, text) > 0;
}
// Entry of the plug-in's message list, as its resource file has it.
std::string PluginMessage(int entry);

// The camera's movement since a copy taken before: along its forward, right and up axes, and the
// changes of its angles (degrees, heading and roll wrapped into -180..180).
struct CameraChange {
    double forward, right, up, heading, pitch, roll;
};
CameraChange ChangeSince(const Camera& before, const Camera& after);
// A copy of a camera (cameras are copied with CopyFrom).
Camera CopyOf(const Camera& camera);

class PluginSession : public ::testing::Test {
  protected:
    static constexpr int kPlan = 0;
    static constexpr int kOblique = 1;
    static constexpr int kCorridor = 2;
    static constexpr int kOverview = 3;

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartPluginSession()); }
    void TearDown() override { EndPluginSession(); }
};

}  // namespace navlens::testing
