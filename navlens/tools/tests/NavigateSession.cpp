#include "NavigateSession.h"

#include <cmath>

#include "editing/CameraHandleEditor.h"
#include "frame/GuiItemsData.h"
#include "frame/Messages.h"
#include "navigation/MouseFilter.h"
#include "velahost/DialogSession.h"
#include "velahost/XenResource.h"
#include "velahost/XenState.h"
#include "velahost/XenView.h"

extern "C" int XenMain(int argc, char* argv[]);

void NavigateSession::SetUp() {
    velahost::ResetSession();
    std::string error;
    ASSERT_EQ(velahost::LoadScene(SCENE_PATH, &error), XEN_SUCCESS) << error;
    ASSERT_EQ(velahost::AttachTestPlugin("libnavlens", NAVLENS_RSC_PATH), XEN_SUCCESS);
    navInfo() = NavInfo();
    activeCamera().Reset();
    ASSERT_EQ(XenMain(0, nullptr), XEN_SUCCESS);
    // The tool settings window is open, as a user has it while the tools run.
    ASSERT_EQ(velahost::OpenDialog(1), XEN_SUCCESS);
    navInfo().eyeHeight = 1727.2;
    g_guiItemsData().eyeHeight = navInfo().eyeHeight;
    mouseFilterState() = MouseFilterState{};
}

void NavigateSession::TearDown() {
    xenState_startDefaultCommand();
    velahost::ResetSession();
    navigationEditor().FreePath();
    navigationEditor().navigating = 0;
    navigationEditor().lastTick = 0;
    navigationEditor().inDynamics = false;
    navigationEditor().camera = nullptr;
    navigationEditor().settings = nullptr;
    navigationEditor().monitor = nullptr;
    handleEditor().camera = nullptr;
    handleEditor().monitor = nullptr;
    activeCamera().Reset();
    navInfo() = NavInfo();
}

void NavigateSession::EndTools() {
    xenState_startDefaultCommand();
    velahost::Motion(kPlan, 5, 5, 0);  // released after this event
}

void NavigateSession::Run(uint32_t number, const std::string& arguments) {
    ASSERT_EQ(velahost::RunCommand(number, arguments), XEN_SUCCESS) << std::hex << number;
}

void NavigateSession::PlaceCamera(const DPoint3d& eye, double heading) {
    const double h = heading * M_PI / 180.0;
    const DPoint3d target{eye.x + 5000.0 * std::cos(h), eye.y + 5000.0 * std::sin(h), eye.z};
    const DVec3d up{0.0, 0.0, 1.0};
    ASSERT_EQ(
        xenView_setCameraParameters(&eye, &target, &up, nullptr, nullptr, nullptr, nullptr, nullptr, kView),
        XEN_SUCCESS);
    if (activeCamera().viewNumber == kView) {
        ASSERT_EQ(activeCamera().ReadFromView(kView), 0);
    }
}

bool NavigateSession::Shown(const std::string& text) const {
    for (const velahost::SessionMessage& m : velahost::Messages())
        if (m.text == text) return true;
    return false;
}

std::string NavigateSession::Message(int entry) {
    char text[256] = "";
    xenResource_loadFromStringList(text, sizeof text, nullptr, kMessageList, entry);
    return text;
}

CameraChange ChangeSince(const Camera& before, const Camera& after) {
    const DVec3d move{after.eye.x - before.eye.x, after.eye.y - before.eye.y, after.eye.z - before.eye.z};
    const DVec3d f = before.GetForwardDirection();
    const DVec3d u = before.up;
    const DVec3d r{f.y * u.z - f.z * u.y, f.z * u.x - f.x * u.z, f.x * u.y - f.y * u.x};
    const auto dot = [](const DVec3d& a, const DVec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    const auto wrap = [](double a) {
        while (a > 180.0) a -= 360.0;
        while (a <= -180.0) a += 360.0;
        return a;
    };
    return CameraChange{dot(move, f),
                        dot(move, r),
                        dot(move, u),
                        wrap(after.heading - before.heading),
                        after.pitch - before.pitch,
                        wrap(after.roll - before.roll)};
}

Camera CopyOf(const Camera& camera) {
    Camera c;
    c.CopyFrom(camera);
    return c;
}
