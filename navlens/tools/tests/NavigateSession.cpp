#include "NavigateSession.h"

#include <cmath>

#include "editing/CameraHandleEditor.h"
#include "navigation/MouseFilter.h"
#include "state/GuiItemsData.h"
#include "state/ResourceIds.h"
#include "velahost/DialogSession.h"
#include "velahost/XenResource.h"
#include "velahost/XenState.h"
#include "velahost/XenView.h"

void NavigateSession::SetUp() {
    ASSERT_NO_FATAL_FAILURE(PluginSession::SetUp());
    navInfo().eyeHeight = 1727.2;
    g_guiItemsData().eyeHeight = navInfo().eyeHeight;
}

void NavigateSession::EndTools() {
    xenState_startDefaultCommand();
    velahost::Motion(kPlan, 5, 5, 0);  // released after this event
}

void NavigateSession::Run(uint32_t number, const std::string& arguments) {
    ASSERT_EQ(velahost::RunCommand(number, arguments), XEN_SUCCESS) << std::hex << number;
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
