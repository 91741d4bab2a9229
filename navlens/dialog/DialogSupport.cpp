#include "dialog/DialogSupport.h"

#include <cstdarg>
#include <cstdio>

#include "camera/Camera.h"
#include "frame/EditorFlags.h"
#include "frame/Messages.h"
#include "frame/NavInfo.h"
#include "navigation/CameraNavigation.h"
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
    if (xenOutput_rscvsPrintf(text, sizeof(text), nullptr, kMessageList, entry, args) == XEN_SUCCESS)
        xenOutput_messageCenter(type, text, nullptr, 0);
    va_end(args);
    xenOutput_beep();
}

void PrepareNavigation() {
    if (navigationEditor.camera == nullptr) navigationEditor.camera = &activeCamera;
    if (navigationEditor.settings == nullptr) navigationEditor.settings = &navInfo;
}

void SetLiveUpdate(bool on) {
    Editors().liveUpdate = on ? 1 : 0;
    Editors().continuousEdit = on ? 1 : 0;
}

void SetRotateAboutFocus(bool on) {
    Editors().rotateAboutFocus = on ? 1 : 0;
}

void SetViewEditorMode(int mode) {
    Editors().editMode = mode;
}

namespace {
double g_viewEditorStepDistance = 0.0;
double g_viewEditorStepAngle = 0.0;
}  // namespace

void SetViewEditorStepDistance(double distance) {
    g_viewEditorStepDistance = distance;
}

void SetViewEditorStepAngle(double angle) {
    g_viewEditorStepAngle = angle;
}

void ApplyThroughViewEditor() {
    navigationEditor.updateState = 1;
    navigationEditor.ApplyCamera(&activeCamera, false, 1);
}

bool ManipulationToolWithoutSetup() {
    return false;
}

void QueueStartPathLocate() {
    xenDialog_cmdNumQueueExt(1, 0x02020700, nullptr, 0, 0);
}
