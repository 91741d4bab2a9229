// The plug-in's objects of static lifetime, in construction order (destroyed in reverse):
// activeCamera, handleEditor, viewEditor, navigationEditor and viewMonitor belong here, before
// navInfo, as their rooms are added; then navInfo; then the acceleration curve roots.
#include "camera/Camera.h"
#include "frame/GuiItemsData.h"
#include "frame/NavInfo.h"
#include "frame/PluginFrame.h"
#include "navigation/CameraNavigation.h"
#include "velahost/XenSystem.h"

Camera activeCamera;

CameraNavigation navigationEditor;

NavInfo navInfo;

GuiItemsData g_guiItemsData{};

HINSTANCE__* g_moduleInstance = nullptr;

namespace {
// Runs when the library is attached, before the static objects above are constructed.
__attribute__((constructor(101))) void OnProcessAttach() {
    g_moduleInstance = xenSystem_getCurrentModule();
}
}  // namespace
