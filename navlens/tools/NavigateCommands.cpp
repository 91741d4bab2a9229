// The key-ins that start the navigate tools: camera navigate, navigate settings (with a settings
// string) and navigate simple.
#include <string>
#include <vector>

#include "camera/Camera.h"
#include "navigation/CameraNavigation.h"
#include "state/GuiItemsData.h"
#include "state/NavInfo.h"
#include "tools/CameraToolOps.h"
#include "tools/CommandSupport.h"
#include "tools/Commands.h"
#include "tools/NavigateTools.h"
#include "velahost/ViewManager.h"
#include "velahost/XenDialog.h"
#include "velahost/XenSystem.h"

namespace {

constexpr uint32_t kSettingsKeepAccelerate = 0x020A0100;

bool FlagSet(unsigned bit) {
    return (g_guiItemsData().flags & bit) != 0;
}

DialogBoxP ToolSettings() {
    return xenDialog_find(XEN_DIALOG_TOOLSETTINGS, nullptr);
}

void SynchToolSettings() {
    if (DialogBoxP dialog = ToolSettings()) xenDialog_itemsSynch(dialog);
}

// Hands the tool to the host but leaves Install() to the caller. If the host releases the previous
// tool at this point, that tool's destructor drops the view monitor and may give back an old
// navInfo, so connecting the camera objects and writing settings must come afterwards.
CameraNavigationViewTool* InstallCameraNavigationTool(bool viewNamed) {
    auto* tool = new CameraNavigationViewTool(2, viewNamed ? 2 : 3);
    tool->InstallToolImplementation();
    return tool;
}

}  // namespace

void StartCameraNavigationTool(const char* arguments) {
    if (!RequireModel3D()) return;
    ClearCameraSelectionIfInvalid();
    Viewport* viewport = OrbViewTool::GetPreferredViewport(nullptr, arguments, kExplicitViewOnly);
    InstallCameraNavigationTool(viewport != nullptr)->Install();
    // -1.0 stands for "no roll given": OnCameraViewSelected() then leaves the camera of a clicked
    // view as it is.
    navInfo().rollAngle = -1.0;
    navInfo().flyForwardContinuously = false;
    navInfo().editcamera = FlagSet(GuiFlags::kEditCamera);
    navInfo().centerAnchor = FlagSet(GuiFlags::kCenterAnchor);
    if (viewport != nullptr) SelectCameraView(viewport->GetViewNumber());
}

void StartNavigationWithSettings(const char* arguments) {
    if (!RequireModel3D()) return;
    // "settings;view": the settings string, then the view to navigate.
    const std::string all = arguments != nullptr ? arguments : "";
    // Only the first semicolon splits: "S;3" gives the settings "S" and the view "3". Without one,
    // the whole text is settings and no view is named.
    const size_t split = all.find(';');
    // A vector gives ParseOptions() a writable, null-terminated buffer.
    std::vector<char> settings(all.begin(),
                               split == std::string::npos ? all.end() : all.begin() + long(split));
    settings.push_back('\0');
    const std::string viewPart = split == std::string::npos ? std::string() : all.substr(split + 1);
    Viewport* viewport = OrbViewTool::GetPreferredViewport(nullptr, viewPart.c_str(), kExplicitViewOnly);
    CameraNavigationViewTool* tool = InstallCameraNavigationTool(viewport != nullptr);

    // CameraNavigationViewTool shows its handles only with both this flag and navInfo's
    // editcamera, so both are switched on.
    g_guiItemsData().flags |= GuiFlags::kShowCameraHandles;
    navInfo().rollAngle = -1.0;
    navInfo().flyForwardContinuously = false;
    navInfo().centerAnchor = true;
    navInfo().editcamera = true;
    ClearCameraSelectionIfInvalid();
    navInfo().ResetResourceOptions();
    // Values assigned before this call are defaults that the settings string may replace.
    // Collision, height and eye height are assigned after it, so they come from the code below
    // whatever the string says; accelerate is overridden only for kSettingsKeepAccelerate.
    navInfo().ParseOptions(settings.data());
    navInfo().collision = FlagSet(GuiFlags::kCollision);
    if (*xenCommandNumberP == kSettingsKeepAccelerate) {
        navInfo().accelerate = FlagSet(GuiFlags::kAccelerate);
        navInfo().height = FlagSet(GuiFlags::kHeight);
    } else {
        navInfo().height = false;
    }
    navInfo().eyeHeight = g_guiItemsData().eyeHeight;
    tool->Install();

    if (viewport != nullptr) {
        SelectCameraView(viewport->GetViewNumber());
        if (Viewport* camera = IViewManager::GetManager().GetViewport(activeCamera().viewNumber)) {
            camera->NormalizeCamera();
            IViewManager::GetManager().SynchViewportWithViewInfo(viewport, true, true);
        }
    }
    if (navInfo().height) {
        // The eye height is where the eye stands above the floor now: taken before the tool settings
        // are synchronised, which would otherwise put the eye at the old height first. The dialog
        // shows it.
        const double h = navigationEditor().ProbeDistance(kProbeVertical, Walk, 0.0, true, false);
        // An unusable probe result leaves the stored eye height in both places; a usable one goes
        // to both, so that the engine and the dialog agree.
        if (IsUsableEyeHeight(h)) navInfo().eyeHeight = g_guiItemsData().eyeHeight = h;
    }
    SynchToolSettings();
    // True only if the settings string supplied a roll; 0.0 counts as one. For a view picked later
    // by a click, OnCameraViewSelected() does the same.
    if (navInfo().rollAngle != -1.0) {
        activeCamera().SetRoll(navInfo().rollAngle);
        navigationEditor().updateState = 1;
        navigationEditor().ApplyCamera(&activeCamera(), false, true);
    }
}

void StartNavigateTool(const char* arguments) {
    if (!RequireModel3D()) return;
    ClearCameraSelectionIfInvalid();
    Viewport* viewport = OrbViewTool::GetPreferredViewport(nullptr, arguments, kExplicitViewOnly);
    auto* tool = new NavigateViewTool(6, 0);
    tool->InstallToolImplementation();
    // Install() copies navInfo into savedSettings before it sets the simple profile. The
    // assignments below must stay after it: they are then undone with the rest when the destructor
    // gives the copy back.
    tool->Install();
    navInfo().rollAngle = -1.0;
    navInfo().eyeHeight = g_guiItemsData().eyeHeight;
    navInfo().continuous = FlagSet(GuiFlags::kContinuous);
    navInfo().flyForwardContinuously = false;
    navInfo().collision = FlagSet(GuiFlags::kCollision);
    navInfo().height = FlagSet(GuiFlags::kHeight);
    if (viewport != nullptr) SelectCameraView(viewport->GetViewNumber());
    SynchToolSettings();
}
