// PluginState: every mutable thing the plug-in keeps, in one object. XenMain creates a fresh one,
// the unload event destroys it, and Reset() gives a fresh one in its place. Code reaches its part
// through the accessors below (activeCamera(), navInfo(), ...); an accessor used before XenMain, as
// the unit tests of a room do, creates the state on first use.
//
// This room is at the bottom of the plug-in: its header names the parts' types without their
// definitions, so every room may include it; PluginState.cpp alone puts the parts together.
//
// Thread-safety: plug-in state of the host's user-interface thread; no locking.
#pragma once

#include "velahost/VelaHost.h"

class Camera;
class CameraHandleEditor;
class CameraViewEditor;
class CameraNavigation;
class CameraViewMonitor;
class NavInfo;
struct GuiItemsData;
struct MouseFilterState;
struct SpeedCurve;
struct PendingProjection;

// What the tool settings hooks remember between two messages. The mode lists are the hooks' own
// (the dialog's destroy message frees them); the state's end frees what is left.
struct DialogLatches {
    DialogLatches() = default;
    ~DialogLatches();
    DialogLatches(const DialogLatches&) = delete;
    DialogLatches& operator=(const DialogLatches&) = delete;

    int firstCoordinateIndex = -1;  // the first coordinate text of the camera section, -1 before its create
    StringListP firstModeList = nullptr;
    StringListP sharedModeList = nullptr;
    bool savedComboLatch = false;
    double lastScale[3] = {-1.0, -1.0, -1.0};  // the speed scales last shown
};

// The help window of the tool settings window; its two lists are freed with it.
struct HelpWindowState {
    HelpWindowState() = default;
    ~HelpWindowState();
    HelpWindowState(const HelpWindowState&) = delete;
    HelpWindowState& operator=(const HelpWindowState&) = delete;

    DialogBoxP dialog = nullptr;
    DialogBoxP owner = nullptr;  // the tool settings window that opened it
    int anchorX = 0, anchorY = 0;
    bool giveFocusBack = true;
    StringListP bindings = nullptr;
    StringListP keys = nullptr;
};

// The module instance of the plug-in: the library's, not a session's; stored when the library is
// attached (frame/PluginMain.cpp), before any static object is constructed.
extern HINSTANCE__* g_moduleInstance;

// The parts, in construction order (destroyed in reverse).
Camera& activeCamera();
CameraHandleEditor& handleEditor();
CameraViewEditor& viewEditor();
CameraNavigation& navigationEditor();
CameraViewMonitor& viewMonitor();
NavInfo& navInfo();
// The settings record published to the tool settings dialog.
GuiItemsData& g_guiItemsData();
MouseFilterState& mouseFilterState();
// The speed curve in use; the speed-curve key-ins change it.
SpeedCurve& speedCurve();
// The redraw budget of dynamic updates (CameraViewUpdate).
int& dynamicBudget();
// Whether the host's drawing aids (ruler, magnet) are suspended during a navigation.
bool& aidsSuspended();
DialogLatches& dialogLatches();
HelpWindowState& helpWindow();
PendingProjection& pendingProjection();
// The plug-in's resource file, opened by XenMain and closed on unload.
RscFileHandle& resourceFile();
// The navigation cursor, loaded from the module on first use; null before.
HCURSOR& navigationCursor();

// The whole state: Reset() puts fresh parts in place of the current ones (the old ones are
// destroyed first, so a part that deregisters itself from the host does so before its successor
// exists); Release() destroys them. parts() creates them on first use.
class PluginState {
  public:
    struct Parts;
    PluginState();
    ~PluginState();
    PluginState(const PluginState&) = delete;
    PluginState& operator=(const PluginState&) = delete;
    void Reset();
    void Release();
    Parts& parts();

  private:
    Parts* parts_ = nullptr;
};

// The plug-in's one state.
PluginState& pluginState();
