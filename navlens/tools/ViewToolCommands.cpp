// The key-ins that start the camera setup and camera view tools, and the one that applies a
// projection kind and lens to a view at once.
#include <cstdio>
#include <cstdlib>

#include "camera/Camera.h"
#include "editing/CameraViewEditor.h"
#include "editing/CameraViewMonitor.h"
#include "navigation/MouseFilter.h"
#include "state/GuiItemsData.h"
#include "state/NavInfo.h"
#include "state/PluginState.h"
#include "tools/CameraFocalDistance.h"
#include "tools/CameraProjectionTool.h"
#include "tools/CameraSetupTool.h"
#include "tools/CameraSwivelViewTool.h"
#include "tools/CameraToolOps.h"
#include "tools/CommandSupport.h"
#include "tools/Commands.h"
#include "tools/ViewToolObjects.h"
#include "velahost/ViewManager.h"
#include "velahost/XenDialog.h"
#include "velahost/XenSystem.h"

namespace {

constexpr int kRollText = 14;  // the roll angle of the roll tool
constexpr int kPickViewPrompt = 4;
constexpr int kPickViewCursor = 3;

void SynchAllToolSettings() {
    if (DialogBoxP dialog = xenDialog_find(XEN_DIALOG_TOOLSETTINGS, nullptr)) xenDialog_itemsSynch(dialog);
}

// Gives XEN_NO_VIEW unless the arguments name a view.
int PreferredView(const char* arguments) {
    Viewport* viewport = OrbViewTool::GetPreferredViewport(nullptr, arguments, kExplicitViewOnly);
    return viewport ? viewport->GetViewNumber() : XEN_NO_VIEW;
}

// The projection and lens of the pending command on `view`, then the camera tool comes back.
void ApplyProjectionToView(int view) {
    // Reached directly for a named view, or through the host once the user has picked one. A
    // number outside 0 to XEN_NO_VIEW - 1 changes no camera, but the clean-up below still runs.
    if (view >= 0 && view < XEN_NO_VIEW) {
        g_guiItemsData().view = view;
        // A camera already held for this view is kept and not read again.
        if (view != activeCamera().viewNumber) activeCamera().ReadFromView(view);
        activeCamera().SetProjectionKind(pendingProjection().kind);
        RecomputeCamera(activeCamera());
        viewEditor().updateState = 1;
        // Two values mean that a lens angle came with the kind. The kind is applied first, then
        // the lens is set on that camera and applied in full: {Centered, 46.0, 2} takes this path,
        // while {TwoPoint, 0.0, 1} changes the kind only and its 0.0 is never used as a lens.
        if (pendingProjection().values == 2) {
            viewEditor().ApplyCameraQuick(&activeCamera());
            activeCamera().SetLensAngle(pendingProjection().lensAngle);
            RecomputeCamera(activeCamera());
            viewEditor().ApplyCamera(&activeCamera(), false, 1);
        } else {
            viewEditor().ApplyCamera(&activeCamera(), false, 1);
        }
    }
    // The camera editing tool re-reads its camera from this view number when it restarts, so the
    // number is cleared only while that tool is not active.
    if (!IsCameraToolActive()) activeCamera().viewNumber = XEN_NO_VIEW;
    // Must come before the restart below, since a restarted camera tool attaches the monitor
    // again.
    DetachViewMonitor();
    xenState_exitViewCommand(1);
    RestartCameraToolIfActive();
}

}  // namespace

void StartCameraSetupTool(const char*) {
    if (!RequireModel3D()) return;
    PrepareCameraObjects();
    // The tool starts from a reset camera, not from one that an earlier tool left selected.
    activeCamera().Reset();
    auto* tool = new CameraSetupTool();
    tool->InstallToolImplementation();
    tool->Install();
}

void StartCameraProjectionTool(const char*) {
    if (!RequireModel3D()) return;
    PrepareCameraObjects();
    activeCamera().Reset();
    // A stored kind outside the range is replaced before the dialog is synchronised, so that the
    // dialog and the tool start with a valid one.
    if (g_guiItemsData().toolProjection < Parallel || g_guiItemsData().toolProjection > Centered)
        g_guiItemsData().toolProjection = Centered;
    SynchAllToolSettings();
    auto* tool = new CameraProjectionTool();
    tool->InstallToolImplementation();
    tool->Install();
}

void StartCameraRollTool(const char* arguments) {
    if (!RequireModel3D()) return;
    PrepareCameraObjects();
    // std::atof reads a leading number and gives 0.0 for text without one, so "12.5" becomes 12.5
    // and a missing argument 0.0. The value is stored before the dialog item is synchronised,
    // which then shows it.
    g_guiItemsData().toolRoll = arguments && *arguments ? std::atof(arguments) : 0.0;
    if (DialogBoxP dialog = xenDialog_find(XEN_DIALOG_TOOLSETTINGS, nullptr))
        xenDialog_itemSynch(dialog, XEN_ITEM_TEXT, kRollText);
    auto* tool = new CameraRollTool();
    tool->InstallToolImplementation();
    tool->Install();
}

void StartCameraFocalDistanceTool(const char*) {
    if (!RequireModel3D()) return;
    PrepareCameraObjects();
    activeCamera().Reset();
    auto* tool = new CameraFocalDistance();
    tool->InstallToolImplementation();
    tool->Install();
}

void StartCameraSwivelTool(const char* arguments) {
    if (!RequireModel3D()) return;
    ClearCameraSelectionIfInvalid();
    int view = PreferredView(arguments);
    auto* tool = new CameraSwivelViewTool();
    tool->InstallToolImplementation();
    tool->Install();
    navInfo().rollAngle = -1.0;
    navInfo().flyForwardContinuously = false;
    if (view != XEN_NO_VIEW) SelectCameraView(view);
    // The swivel starts at once from where the cursor is.
    OrbButtonEvent event;
    BuildButtonEvent(&event);
    if (event.GetViewport()) {
        // The extra reference keeps the tool alive until the call returns, even if handling the
        // click makes the host release it.
        tool->AddRef();
        tool->OnDataButton(event);
        tool->Release();
    }
}

void ApplyProjectionCommand(const char* arguments) {
    if (!RequireModel3D()) return;
    uint32_t number = *xenCommandNumberP;
    PendingProjection values;
    // The last member counts the values given, as sscanf does below: 2 for kind and lens, 1 for
    // the kind alone.
    switch (number) {
        case 0x01040600:
            values = {Centered, 74.26, 2};
            break;
        case 0x01040700:
            values = {Centered, 46.0, 2};
            break;
        case 0x01040800:
            values = {Centered, 12.1, 2};
            break;
        case 0x01040900:
            values = {TwoPoint, 0.0, 1};
            break;
        case 0x01040A00:
            values = {Parallel, 0.0, 1};
            break;
        default: {
            int kind = 0;
            double lens = 0.0;
            int n = arguments ? std::sscanf(arguments, "%d %lf", &kind, &lens) : 0;
            // Leaves before anything is prepared or stored, so unreadable or missing arguments
            // change nothing. "1 46" gives n = 2, "1" gives n = 1 and a null pointer gives 0.
            if (n < 1) return;
            values = {kind, lens, n};
            break;
        }
    }
    PrepareCameraObjects();
    if (values.kind < Parallel || values.kind > Centered) values.kind = Centered;
    // ApplyProjectionToView() receives only a view number and may run after this function has
    // returned, so the values must be stored before either call below.
    pendingProjection() = values;
    // The arguments of the typed kind and lens are values, never a view.
    int view = PreferredView(number == 0x01040500 ? nullptr : arguments);
    if (view == XEN_NO_VIEW)
        xenState_startViewCommand(ApplyProjectionToView, kPickViewPrompt, kPickViewCursor);
    else
        ApplyProjectionToView(view);
}
