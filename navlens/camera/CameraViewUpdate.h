// CameraViewUpdate: the base of the objects that change a view's camera interactively (the
// navigation engine and the camera editors). It writes the edited camera into its view and picks
// the redraw: fast, interruptible dynamic updates while a drag or a navigation runs, one full
// update at its end, and the refinement of a dynamic update that was cut short.
//
// Not thread-safe: the host's user-interface thread only (as are the globals below).
#pragma once

#include "camera/Camera.h"

class Viewport;
class IViewMonitor;
struct DynamicUpdateInfo;

// Extra allowance handed to the host's dynamic updates: grows by 9 for each update the host cuts
// short (up to 40 000), shrinks by 9 for each one that completes. Starts at 0.
int& dynamicBudget();  // a part of the plug-in state (state/PluginState.h)

class CameraViewUpdate {
  public:
    CameraViewUpdate() = default;
    virtual ~CameraViewUpdate();

    // Finishes a dynamic update of `viewport` that was cut short (updateState 2): false when there
    // is none, else true after asking the host (updateState 0 once the host has finished). The int
    // is ignored.
    virtual bool ContinueDynamics(Viewport* viewport, int unused);

    // One dynamic update of `viewport`; adapts dynamicBudget and updateState. Returns the host's
    // result (0 finished; 2, 3, 7 cut short).
    int UpdateDynamic(Viewport* viewport, DynamicUpdateInfo& info);
    // The redraw step of an edit: a dynamic update while inDynamics, else a full update when one
    // is pending (updateState != 0), after which updateState is 0. Nothing for a null viewport.
    void UpdateView(Viewport* viewport, bool fullUpdateFlag);
    // Writes `camera` into its view, redraws, refreshes all views and publishes the camera to the
    // tool settings. Nothing for a null or invalid camera.
    void ApplyCamera(Camera* camera, bool fullUpdateFlag, int synchFlag);
    // Writes `camera` into its view, refreshes all views and publishes it, without the view's own
    // redraw step. Nothing for a null or invalid camera.
    void ApplyCameraQuick(Camera* camera);

    int updateState = 1;       // 0 nothing pending, 1 full update due, 2 cut-short dynamic update to refine
    bool inDynamics = false;   // a drag or a navigation is in progress
    Camera* camera = nullptr;  // the camera being edited; not owned
    IViewMonitor* monitor = nullptr;  // muted while this object changes the view; not owned
    Camera startCamera;               // copy taken when a drag starts; invalid when none runs
};
