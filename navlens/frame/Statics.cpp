// The plug-in's objects of static lifetime, in construction order (destroyed in reverse):
// activeCamera, handleEditor, viewEditor, navigationEditor, viewMonitor, navInfo; then the
// acceleration curve roots.
#include "camera/Camera.h"
#include "editing/CameraHandleEditor.h"
#include "editing/CameraViewEditor.h"
#include "editing/CameraViewMonitor.h"
#include "frame/GuiItemsData.h"
#include "frame/NavInfo.h"
#include "frame/PluginFrame.h"
#include "navigation/CameraNavigation.h"
#include "velahost/XenSystem.h"

Camera activeCamera;

CameraHandleEditor handleEditor;

CameraViewEditor viewEditor;

CameraNavigation navigationEditor;

CameraViewMonitor viewMonitor;

NavInfo navInfo;

GuiItemsData g_guiItemsData{};

HINSTANCE__* g_moduleInstance = nullptr;

namespace {
// Runs when the library is attached, before the static objects above are constructed.
__attribute__((constructor(101))) void OnProcessAttach() {
    g_moduleInstance = xenSystem_getCurrentModule();
}
}  // namespace
