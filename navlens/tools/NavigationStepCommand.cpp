// The navigation step key-ins (one key step of a mode in a direction, in the view that last had
// mouse input) and the key-ins of the acceleration curve.
#include <cstdio>
#include <cstring>

#include "camera/Camera.h"
#include "navigation/AccelerationCurve.h"
#include "navigation/CameraNavigation.h"
#include "navigation/NavigationKeys.h"
#include "state/GuiItemsData.h"
#include "tools/CameraToolOps.h"
#include "tools/CommandSupport.h"
#include "tools/Commands.h"
#include "velahost/XenSystem.h"
#include "velahost/XenView.h"

namespace {

struct StepBinding {
    int mode;
    int direction;
};

// (mode, direction) of a step command number 0x02GGVV00; walking forward for any other number.
StepBinding StepOf(uint32_t number) {
    const int group = int((number >> 16) & 0xFF), variant = int((number >> 8) & 0xFF);
    // Variants 01..04 of every group but walk and slide: left, right, forward, back.
    static constexpr int kTurnLike[5] = {kStepForward, kStepLeft, kStepRight, kStepForward, kStepBack};
    switch (group) {
        case 0x01:  // walk: forward, back, forward, back, left, right
            switch (variant) {
                case 0x02:
                case 0x04:
                    return {Walk, kStepBack};
                case 0x05:
                    return {Walk, kStepLeft};
                case 0x06:
                    return {Walk, kStepRight};
                default:
                    return {Walk, kStepForward};
            }
        case 0x03:  // slide: forward, back, -, -, left, right
            switch (variant) {
                case 0x02:
                    return {Slide, kStepBack};
                case 0x05:
                    return {Slide, kStepLeft};
                case 0x06:
                    return {Slide, kStepRight};
                default:
                    return {Slide, kStepForward};
            }
        default:
            break;
    }
    static constexpr int kGroupMode[10] = {-1, Walk, Fly, Slide, Swivel, Turn, Float, Dolly, Glide, Tilt};
    if (group < 2 || group > 9 || variant < 1 || variant > 4) return {Walk, kStepForward};
    return {kGroupMode[group], kTurnLike[variant]};
}

// Reads up to four comma-separated numbers into values (those not read keep their contents).
// False without an argument.
bool ReadFour(const char* arguments, double values[4]) {
    if (arguments == nullptr) return false;
    while (*arguments == ' ') ++arguments;
    if (*arguments == '\0') return false;
    std::sscanf(arguments, "%lf,%lf,%lf,%lf", &values[0], &values[1], &values[2], &values[3]);
    return true;
}

}  // namespace

void NavigationStepCommand(const char*) {
    if (!RequireModel3D()) return;
    xenState_startViewCommand(nullptr, 0, 0);
    PrepareCameraObjects();
    const int view = xenWindow_getSelectedViewIndex();
    g_guiItemsData().view = view;
    activeCamera().ReadFromView(view);
    CameraNavigation& engine = navigationEditor();
    if (!engine.inDynamics) engine.updateState = 1;
    const StepBinding step = StepOf(*xenCommandNumberP);
    if (engine.KeyStep(step.mode, step.direction)) engine.ApplyCamera(&activeCamera(), false, 1);
    xenState_exitViewCommand(1);
    RestartCameraToolIfActive();
}

void SetSpeedCurveThresholds(const char* arguments) {
    double breakpoints[4];
    std::memcpy(breakpoints, speedCurve().breakpoints, sizeof breakpoints);
    SetSpeedCurveBreakpoints(ReadFour(arguments, breakpoints) ? breakpoints : nullptr);
}

void SetSpeedCurveValues(const char* arguments) {
    double values[4];
    std::memcpy(values, speedCurve().values, sizeof values);
    const double* given = ReadFour(arguments, values) ? values : nullptr;
    SetSpeedCurveValues(given);
}
