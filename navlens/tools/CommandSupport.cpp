/*
 * Connects the shared camera objects for a command and takes them apart again. AttachCameraObjects
 * points the monitor and the three editors at the one activeCamera, so that a change made through
 * any of them is seen by the others. DetachViewMonitor removes only the monitor; the camera
 * pointers stay. RequireModel3D is the check a command makes before it creates a tool.
 */
#include "tools/CommandSupport.h"

#include "camera/Camera.h"
#include "camera/DrawingAids.h"
#include "editing/CameraHandleEditor.h"
#include "editing/CameraViewEditor.h"
#include "editing/CameraViewMonitor.h"
#include "navigation/CameraNavigation.h"
#include "state/GuiItemsData.h"
#include "state/NavInfo.h"
#include "state/ResourceIds.h"
#include "velahost/XenDialog.h"
#include "velahost/XenModel.h"
#include "velahost/XenResource.h"
#include "velahost/XenSystem.h"

namespace {
constexpr int kError2D = 2003;
}  // namespace

// On false the default command has already been started and the error shown, so the caller only
// has to return without creating a tool.
bool RequireModel3D() {
    if (xenModelRef_treatAs3D(xenModelRef_getActive())) return true;
    xenState_startDefaultCommand();
    xenOutput_errorNum(kError2D);
    return false;
}

void AttachCameraObjects(bool showGuides) {
    activeCamera().showClipPlanes = showGuides;
    activeCamera().showShiftLine = showGuides;
    // The monitor gets its camera before it is registered, so it is never registered without one.
    viewMonitor().camera = &activeCamera();
    viewMonitor().Register();
    handleEditor().monitor = &viewMonitor();
    handleEditor().camera = &activeCamera();
    viewEditor().monitor = &viewMonitor();
    viewEditor().camera = &activeCamera();
    // The dialog and its key monitor drive the navigation engine under every camera tool.
    navigationEditor().camera = &activeCamera();
    navigationEditor().monitor = &viewMonitor();
    navigationEditor().settings = &navInfo();
}

void DetachViewMonitor() {
    viewMonitor().Unregister();
    // No editor may register the monitor again when it next mutes it around a change of the view.
    handleEditor().monitor = nullptr;
    viewEditor().monitor = nullptr;
    navigationEditor().monitor = nullptr;
}

// The variant without guides: clip planes and shift line are off, the drawing aids are suspended
// and the handle editor is set to its basic handles.
void PrepareCameraObjects() {
    SuspendAids();
    AttachCameraObjects(false);
    handleEditor().SetBasicHandles();
}

// Leaves a valid camera's selection untouched; otherwise the published view becomes XEN_NO_VIEW,
// and the projection item follows if the settings window is open.
void ClearCameraSelectionIfInvalid() {
    if (activeCamera().IsValid()) return;
    g_guiItemsData().view = XEN_NO_VIEW;
    if (DialogBoxP dialog = xenDialog_find(XEN_DIALOG_TOOLSETTINGS, nullptr))
        xenDialog_itemSynch(dialog, XEN_ITEM_OPTIONBUTTON, DialogItems::kProjectionOption);
}
