/*
 * Two click tools that put one value from the tool settings into the clicked view's camera. Both
 * take the view through TakeClickedView, change activeCamera, and then have the view editor apply
 * it. A click does not end either tool, so several views can be treated in turn; a reset ends them
 * through EndTool.
 */
#include "tools/CameraProjectionTool.h"

#include "camera/Camera.h"
#include "camera/DrawingAids.h"
#include "editing/CameraViewEditor.h"
#include "state/GuiItemsData.h"
#include "state/ResourceIds.h"
#include "tools/CameraToolOps.h"
#include "tools/ViewToolObjects.h"
#include "velahost/XenDialog.h"

namespace {

// Reads the clicked view's camera unless it is the camera view already; false without a view.
bool TakeClickedView(const OrbButtonEvent& event) {
    // Accepts views from 0 up to, but not including, XEN_NO_VIEW. A click in the current camera
    // view skips the read and goes on with the values activeCamera already holds.
    int view = event.GetViewNum();
    if (view < 0 || view >= XEN_NO_VIEW) return false;
    if (view != activeCamera().viewNumber) activeCamera().ReadFromView(view);
    return activeCamera().IsValid();
}

// The drawing aids come back before the tool exits. The restart comes last and does nothing unless
// the camera editing tool is the active primitive tool.
void EndTool(OrbViewTool& tool) {
    RestoreAids();
    tool.ExitTool();
    RestartCameraToolIfActive();
}
}  // namespace

void CameraProjectionTool::Install() {
    InstallViewToolObjects(true);
}

CameraProjectionTool::~CameraProjectionTool() {
    ReleaseViewToolObjects();
}

bool CameraProjectionTool::OnDataButton(const OrbButtonEvent& event) {
    if (!TakeClickedView(event)) return true;
    activeCamera().SetProjectionKind(g_guiItemsData().toolProjection);
    viewEditor().updateState = 1;
    viewEditor().ApplyCamera(&activeCamera(), false, 1);
    // The settings window may be closed, so its item is synchronized only when the window is
    // found.
    if (DialogBoxP dialog = xenDialog_find(XEN_DIALOG_TOOLSETTINGS, nullptr))
        xenDialog_itemSynch(dialog, XEN_ITEM_OPTIONBUTTON, DialogItems::kProjectionOption);
    return true;
}

bool CameraProjectionTool::OnResetButton(const OrbButtonEvent*) {
    EndTool(*this);
    return true;
}

void CameraRollTool::Install() {
    InstallViewToolObjects(true);
}

CameraRollTool::~CameraRollTool() {
    ReleaseViewToolObjects();
}

bool CameraRollTool::OnDataButton(const OrbButtonEvent& event) {
    if (!TakeClickedView(event)) return true;
    // The settings value is read at each click, so an angle changed between two clicks counts from
    // the next click on.
    activeCamera().SetRoll(g_guiItemsData().toolRoll);
    viewEditor().updateState = 1;
    viewEditor().ApplyCamera(&activeCamera(), false, 1);
    return true;
}

bool CameraRollTool::OnResetButton(const OrbButtonEvent*) {
    EndTool(*this);
    return true;
}
