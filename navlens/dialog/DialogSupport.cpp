/*
 * Gives the dialog's hooks one route to the tool settings window, to unit conversion and to the
 * camera editors. Items are looked up afresh in the open window on each call, so no item pointer
 * is kept that could outlive it. The setters write straight into the shared editor objects and
 * draw nothing; a view changes when ApplyThroughViewEditor hands the active camera to the view
 * editor. PrepareNavigation connects the navigation editor to that same camera, so both editors
 * work on one object.
 */
#include "dialog/DialogSupport.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "camera/Camera.h"
#include "editing/CameraHandleEditor.h"
#include "editing/CameraViewEditor.h"
#include "navigation/CameraNavigation.h"
#include "state/NavInfo.h"
#include "state/ResourceIds.h"
#include "tools/CameraSetupTool.h"
#include "tools/CameraToolOps.h"
#include "velahost/XenResource.h"
#include "velahost/XenSystem.h"

DialogBoxP ToolSettingsDialog() {
    return xenDialog_find(XEN_DIALOG_TOOLSETTINGS, nullptr);
}

void SynchItem(uint32_t type, int id) {
    if (DialogBoxP d = ToolSettingsDialog()) xenDialog_itemSynch(d, type, id);
}

void EnableItem(uint32_t type, int id, bool enabled) {
    if (DialogItemP item = xenDialog_itemGetByTypeAndId(ToolSettingsDialog(), type, id, 0))
        xenDialog_itemSetEnabled(item, enabled);
}

void RefuseWithMessage(int type, int entry, ...) {
    char text[512];
    va_list args;
    va_start(args, entry);
    // If the message cannot be formatted nothing is shown, but the beep below still tells the user
    // that the entry was refused.
    if (xenOutput_rscvsPrintf(text, sizeof(text), nullptr, kMessageList, entry, args) == XEN_SUCCESS)
        xenOutput_messageCenter(type, text, nullptr, 0);
    va_end(args);
    xenOutput_beep();
}

double MasterFromDesign(double uors) {
    double master = uors;
    // The result is assigned again on failure, so it does not depend on what the failed call left
    // in master.
    if (xenCnv_uorToMaster(&master, uors, nullptr) != XEN_SUCCESS) master = uors;
    return master;
}

bool MasterDistanceText(DialogItemMessage* m, const double* member) {
    if (m->messageType == DialogMessages::kReload) {
        std::snprintf(m->text, sizeof(m->text), "%f", MasterFromDesign(*member));
        return true;
    }
    if (m->messageType != DialogMessages::kStateChanging) return false;
    double uors = 0.0;
    // An infinite or NaN distance is refused even if the host parsed it.
    if (xenString_toUors2(&uors, m->text) == XEN_SUCCESS && std::isfinite(uors)) {
        std::snprintf(m->text, sizeof(m->text), "%.17g", uors);
    } else {
        std::snprintf(m->text, sizeof(m->text), "%.17g", *member);
        xenOutput_beep();
    }
    return true;
}

void PrepareNavigation() {
    // Each pointer is filled only when null, so a camera or settings object that a tool has
    // connected is kept.
    if (navigationEditor().camera == nullptr) navigationEditor().camera = &activeCamera();
    if (navigationEditor().settings == nullptr) navigationEditor().settings = &navInfo();
}

void SetLiveUpdate(bool on) {
    handleEditor().liveUpdate = on ? 1 : 0;
    viewEditor().continuousEdit = on ? 1 : 0;
}

void SetRotateAboutFocus(bool on) {
    handleEditor().rotateAboutFocus = on ? 1 : 0;
    viewEditor().rotateAboutFocus = on ? 1 : 0;
}

void SetViewEditorMode(int mode) {
    viewEditor().editMode = mode;
}

void SetViewEditorStepDistance(double distance) {
    viewEditor().stepDistance = distance;
}

void SetViewEditorStepAngle(double angle) {
    viewEditor().stepAngle = angle;
}

void ApplyThroughViewEditor() {
    // Set before the call, so the editor sees the pending update while it applies the camera.
    viewEditor().updateState = 1;
    viewEditor().ApplyCamera(&activeCamera(), false, 1);
}

bool ManipulationToolWithoutSetup() {
    // A camera being set up over the editing tool is applied by the setup tool's last click.
    return IsCameraToolActive() && dynamic_cast<CameraSetupTool*>(OrbTool::GetActiveViewTool()) == nullptr;
}

void QueueStartPathLocate() {
    xenDialog_cmdNumQueueExt(1, 0x02020700, nullptr, 0, 0);
}
