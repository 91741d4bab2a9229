// The plug-in entry and the system events.
#include <cstring>

#include "frame/PluginFrame.h"
#include "frame/Settings.h"
#include "state/GuiItemsData.h"
#include "state/PluginState.h"
#include "velahost/XenResource.h"
#include "velahost/XenState.h"
#include "velahost/XenSystem.h"

// The module handle is the library's, not a session's: it is taken when the library is attached,
// before any static object is constructed, and lives as long as the library.
HINSTANCE__* g_moduleInstance = nullptr;

namespace {
__attribute__((constructor(101))) void OnProcessAttach() {
    g_moduleInstance = xenSystem_getCurrentModule();
}
}  // namespace

void OnNewModelEvent(const char*, int reason) {
    // Other reasons leave the speeds and the height and collision settings in navInfo as they are.
    if (reason == 1) LoadModelSettings();
}

void OnSaveSettingsEvent() {
    SaveModelSettings();
}

int OnUnloadEvent(int) {
    SavePreferences();
    xenResource_closeFile(resourceFile());
    resourceFile() = nullptr;
    pluginState().Release();
    return 0;
}

extern "C" int XenMain(int, char*[]) {
    // A fresh plug-in state for this session; the unload destroys it. Entered again without an
    // unload, the previous session's resource file is closed with its state.
    if (resourceFile() != nullptr) xenResource_closeFile(resourceFile());
    pluginState().Reset();
    xenResource_openFile(&resourceFile(), nullptr, 0);
    xenState_registerStringIds(1, 2);
    xenParse_loadCommandTable(nullptr);
    xenSystem_registerCommandNumbers(kCommandTable);
    void* set = xenCExpression_initializeSet(4, 0, 1);
    xenDialog_publishComplexVariable(set, "GuiItemsData", "g_guiItemsData", &g_guiItemsData());
    std::memset(&g_guiItemsData(), 0, sizeof(g_guiItemsData()));
    // A first session shows the section buttons with the camera section open, so that the camera
    // fields are there to be found; stored preferences bring the user's own choice.
    g_guiItemsData().flags |=
        GuiFlags::kShowCameraHandles | GuiFlags::kAllSections | GuiFlags::kCameraSection;
    g_guiItemsData().view = 8;
    xenDialog_hookPublish(kDialogHookCount, kDialogHooks);
    xenSystem_setFunction(XEN_SYSTEM_NEW_MODEL, reinterpret_cast<XenGenericFunc>(&OnNewModelEvent));
    xenSystem_setFunction(XEN_SYSTEM_SAVE_SETTINGS, reinterpret_cast<XenGenericFunc>(&OnSaveSettingsEvent));
    xenSystem_setFunction(XEN_SYSTEM_UNLOAD, reinterpret_cast<XenGenericFunc>(&OnUnloadEvent));
    LoadModelSettings();
    LoadPreferences();
    return XEN_SUCCESS;
}
