/*
 * Owns the plug-in's parts through one pointer and hands out references to them. Each accessor
 * goes through pluginState().parts(), which builds the whole set if there is none. References end
 * with Reset() or Release(), so callers should fetch them again afterwards; an accessor used after
 * Release() starts a fresh set.
 */
#include "state/PluginState.h"

#include "camera/Camera.h"
#include "editing/CameraHandleEditor.h"
#include "editing/CameraViewEditor.h"
#include "editing/CameraViewMonitor.h"
#include "navigation/AccelerationCurve.h"
#include "navigation/CameraNavigation.h"
#include "navigation/MouseFilter.h"
#include "state/GuiItemsData.h"
#include "state/NavInfo.h"
#include "tools/CommandSupport.h"

// The parts in construction order; destroyed in reverse.
struct PluginState::Parts {
    Camera activeCamera;
    CameraHandleEditor handleEditor;
    CameraViewEditor viewEditor;
    CameraNavigation navigationEditor;
    CameraViewMonitor viewMonitor;
    NavInfo navInfo;
    // The braces zero the record, whose members have no initial values of their own.
    GuiItemsData guiItemsData{};
    MouseFilterState mouseFilterState;
    SpeedCurve speedCurve;
    int dynamicBudget = 0;
    bool aidsSuspended = false;
    DialogLatches dialogLatches;
    HelpWindowState helpWindow;
    PendingProjection pendingProjection;
    RscFileHandle resourceFile = nullptr;
    HCURSOR navigationCursor = nullptr;
};

DialogLatches::~DialogLatches() {
    xenStringList_destroy(firstModeList);
    xenStringList_destroy(sharedModeList);
}

HelpWindowState::~HelpWindowState() {
    xenStringList_destroy(bindings);
    xenStringList_destroy(keys);
}

PluginState::PluginState() = default;

PluginState::~PluginState() {
    Release();
}

void PluginState::Reset() {
    Release();
    parts_ = new Parts();
}

void PluginState::Release() {
    // The pointer is cleared only after the delete, so an accessor called from a part's destructor
    // reaches the set being destroyed and does not build a new one.
    delete parts_;
    parts_ = nullptr;
}

PluginState::Parts& PluginState::parts() {
    // The pointer is stored only when all parts are built. A part's constructor must therefore not
    // use the accessors: it would find null and begin another set.
    if (parts_ == nullptr) parts_ = new Parts();
    return *parts_;
}

PluginState& pluginState() {
    static PluginState state;
    return state;
}

namespace {
PluginState::Parts& P() {
    return pluginState().parts();
}
}  // namespace

Camera& activeCamera() {
    return P().activeCamera;
}
CameraHandleEditor& handleEditor() {
    return P().handleEditor;
}
CameraViewEditor& viewEditor() {
    return P().viewEditor;
}
CameraNavigation& navigationEditor() {
    return P().navigationEditor;
}
CameraViewMonitor& viewMonitor() {
    return P().viewMonitor;
}
NavInfo& navInfo() {
    return P().navInfo;
}
GuiItemsData& g_guiItemsData() {
    return P().guiItemsData;
}
MouseFilterState& mouseFilterState() {
    return P().mouseFilterState;
}
SpeedCurve& speedCurve() {
    return P().speedCurve;
}
int& dynamicBudget() {
    return P().dynamicBudget;
}
bool& aidsSuspended() {
    return P().aidsSuspended;
}
DialogLatches& dialogLatches() {
    return P().dialogLatches;
}
HelpWindowState& helpWindow() {
    return P().helpWindow;
}
PendingProjection& pendingProjection() {
    return P().pendingProjection;
}
RscFileHandle& resourceFile() {
    return P().resourceFile;
}
HCURSOR& navigationCursor() {
    return P().navigationCursor;
}
