// navigation_session: a sample navigation session in the stand-in host on the sample building.
// The navigation engine drives the camera of view 2 through the host's input queue: a walk down
// the corridor into the wall of the low passage, a climb of the stairs through the stairwell onto
// the landing with the eye height kept, a turn, a reset, and a walk up the ramp onto its landing.
// After each stage it writes a snapshot of the camera view and of the plan
// view with the camera glyph, and a log of the cameras and messages.
// The plug-in library is loaded too, so that the host finds the plug-in's resource file (its
// messages) for the engine linked into this program.
//   navigation_session --scene FILE --plugin LIB --out DIR
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "camera/Camera.h"
#include "navigation/CameraNavigation.h"
#include "navigation/MouseFilter.h"
#include "state/NavInfo.h"
#include "velahost/HostSession.h"
#include "velahost/VelaHost.h"

namespace {

constexpr int kCameraView = 2;
constexpr int kPlanView = 0;
constexpr double kEyeHeight = 1727.2;  // 1.7272 m at 1000 design units per metre

// Passes the host's tool events to the navigation engine, as the navigation tools do.
class SessionTool : public OrbViewTool, public DragReleaseTarget {
  public:
    SessionTool() : OrbViewTool(0, 0) {}
    bool OnDataButton(const OrbButtonEvent& event) override { return navigationEditor().OnDataButton(event); }
    bool OnResetButton(const OrbButtonEvent* event) override {
        return navigationEditor().OnResetButton(event);
    }
    bool OnModelMotion(const OrbButtonEvent& event) override {
        return navigationEditor().OnModelMotion(event);
    }
    bool OnModelNoMotion(const OrbButtonEvent& event) override {
        return navigationEditor().OnModelNoMotion(event);
    }
};

// Draws the navigated camera as a glyph into the other views.
class CameraGlyph : public IViewTransients {
  public:
    void DrawTransients(ViewContext* context, bool) override {
        if (context != nullptr) activeCamera().Draw(context->GetViewport(), context->GetIViewDraw());
    }
};

void PlaceCamera(const DPoint3d& eye, double headingDegrees) {
    const double h = headingDegrees * M_PI / 180.0;
    const DPoint3d target{eye.x + 5000.0 * std::cos(h), eye.y + 5000.0 * std::sin(h), eye.z};
    const DVec3d up{0.0, 0.0, 1.0};
    xenView_setCameraParameters(&eye, &target, &up, nullptr, nullptr, nullptr, nullptr, nullptr, kCameraView);
    activeCamera().ReadFromView(kCameraView);
    activeCamera().ApplyToView();
}

class Session {
  public:
    Session(std::filesystem::path out, std::ostream& log) : out_(std::move(out)), log_(log) {}

    void Stage(const std::string& name, const std::string& what) {
        log_ << "\n## " << name << ": " << what << "\n";
        velahost::ClearMessages();
    }
    void Snapshots(const std::string& name) {
        IViewManager::GetManager().RefreshAll(true);
        for (const auto& [view, suffix] : {std::pair{kCameraView, "camera"}, std::pair{kPlanView, "plan"}}) {
            const std::filesystem::path png = out_ / (name + "-" + suffix + ".png");
            const bool ok = velahost::Snapshot(view, png.string()) == XEN_SUCCESS;
            ok_ = ok_ && ok;
            log_ << "snapshot " << png.filename().string() << (ok ? "" : " FAILED") << "\n";
        }
        log_ << "camera " << velahost::CameraJson(kCameraView) << "\n";
        char line[160];
        std::snprintf(line, sizeof line, "eye (%.0f, %.0f, %.0f) heading %.1f pitch %.1f\n",
                      activeCamera().eye.x, activeCamera().eye.y, activeCamera().eye.z,
                      activeCamera().heading, activeCamera().pitch);
        log_ << line;
        // A refused step shows its message each time: repeats are counted, not listed.
        const std::vector<velahost::SessionMessage> messages = velahost::Messages();
        for (size_t i = 0; i < messages.size();) {
            size_t j = i + 1;
            while (j < messages.size() && messages[j].text == messages[i].text &&
                   messages[j].type == messages[i].type)
                ++j;
            log_ << "message " << messages[i].field << " " << messages[i].type << ": " << messages[i].text;
            if (j - i > 1) log_ << " (" << j - i << " times)";
            log_ << "\n";
            i = j;
        }
    }
    bool ok() const { return ok_; }

  private:
    std::filesystem::path out_;
    std::ostream& log_;
    bool ok_ = true;
};

std::string Option(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string scene = Option(argc, argv, "--scene"), plugin = Option(argc, argv, "--plugin");
    const std::filesystem::path out = Option(argc, argv, "--out");
    if (scene.empty() || out.empty()) {
        std::cerr << "usage: navigation_session --scene FILE [--plugin LIB] --out DIR\n";
        return 2;
    }
    std::filesystem::create_directories(out);
    velahost::ResetSession();
    std::string error;
    if (velahost::LoadScene(scene, &error) != XEN_SUCCESS) {
        std::cerr << "navigation_session: " << error << "\n";
        return 2;
    }
    if (!plugin.empty() && velahost::LoadPlugin(plugin, "", &error) != XEN_SUCCESS)
        std::cerr << "navigation_session: cannot load " << plugin << ": " << error
                  << "; messages stay empty\n";

    navInfo().eyeHeight = kEyeHeight;
    navInfo().collision = true;
    navInfo().ctrlMouse = Turn;
    navigationEditor().camera = &activeCamera();
    navigationEditor().settings = &navInfo();
    CameraGlyph glyph;
    IViewManager::GetManager().AddViewTransientHandler(&glyph);
    (new SessionTool)->InstallToolImplementation();

    std::ofstream logFile(out / "session.txt");
    Session session(out, logFile);
    logFile << "# Navigation session on " << std::filesystem::path(scene).filename().string()
            << ": continuous navigation with acceleration, collision on\n";

    // 1. Down the corridor, fast, until the wall of the low passage stops the walk.
    session.Stage("corridor", "walk east down the corridor into the wall of the low passage");
    velahost::Advance(1000);
    PlaceCamera({1500.0, 7800.0, kEyeHeight}, 0.0);  // clear of the open door and the ramp
    velahost::DataButton(kCameraView, 200, 150, 0);
    velahost::Motion(kCameraView, 200, 45, 0);  // far above the anchor: five times the walking speed
    velahost::Rest(kCameraView, 200, 45, 1500);
    velahost::DataButton(kCameraView, 200, 45, 0);  // keep
    session.Snapshots("1-corridor");

    // 2. Up the stairs with the eye height kept, through the stairwell onto the landing at 1.8 m.
    session.Stage("stairs", "climb the stairs with the eye height on, onto the landing");
    navInfo().height = true;
    PlaceCamera({13000.0, 9000.0, kEyeHeight}, 0.0);
    velahost::DataButton(kCameraView, 200, 150, 0);
    velahost::Motion(kCameraView, 200, 95, 0);
    velahost::Rest(kCameraView, 200, 95, 2000);
    velahost::DataButton(kCameraView, 200, 95, 0);
    session.Snapshots("2-stairs");

    // 3. Turn on the spot on the landing with Ctrl held (the Turn binding), then 4. reset: back to
    // where it began.
    session.Stage("turn", "turn right with Ctrl held");
    velahost::DataButton(kCameraView, 200, 150, 0);
    velahost::Motion(kCameraView, 300, 150, 8);
    velahost::Rest(kCameraView, 300, 150, 1000);
    session.Snapshots("3-turn");
    session.Stage("reset", "the reset button restores the camera of the start click");
    velahost::ResetButton(kCameraView, 300, 150, 0);
    session.Snapshots("4-reset");

    // 5. Up the ramp with the eye height kept, onto its landing at 0.5 m, until the wall of the low
    // passage beyond the landing stops the walk.
    session.Stage("ramp", "walk up the ramp with the eye height on, onto its landing");
    PlaceCamera({1000.0, 8900.0, kEyeHeight}, 0.0);
    velahost::DataButton(kCameraView, 200, 150, 0);
    velahost::Motion(kCameraView, 200, 95, 0);
    velahost::Rest(kCameraView, 200, 95, 4000);
    velahost::DataButton(kCameraView, 200, 95, 0);
    session.Snapshots("5-ramp");

    IViewManager::GetManager().DropViewTransientHandler(&glyph);
    navigationEditor().camera = nullptr;
    navigationEditor().settings = nullptr;
    velahost::ResetSession();
    logFile.close();
    std::ifstream in(out / "session.txt");
    std::cout << in.rdbuf();
    return session.ok() ? 0 : 1;
}
