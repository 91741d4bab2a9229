// CameraViewMonitor: the one object the camera tools register with the host's view manager while
// they run. As a transient handler it draws the shown camera's glyph into every other view; as a
// view monitor it re-reads the camera when something else changes the camera's view.
//
// One instance, viewMonitor (static lifetime). Owns nothing. User-interface thread only.
#pragma once

#include "velahost/ViewManager.h"

class Camera;

class CameraViewMonitor : public IViewTransients, public IViewMonitor {
  public:
    CameraViewMonitor() = default;
    ~CameraViewMonitor() override;

    // Draws the camera glyph into the context's view. Nothing for the pre-update pass, without a
    // camera, or for a draw purpose other than 32.
    void DrawTransients(ViewContext* context, bool isPreUpdate) override;

    // When viewport shows the camera's view: re-reads the camera from it, marks all views for
    // refresh and publishes the camera to the tool settings. Other views are ignored.
    void OnViewChanged(Viewport* viewport) override;
    // The other notifications do nothing.
    void OnViewOpened(Viewport*) override {}
    void OnViewClosed(Viewport*) override {}
    void OnModelChanged(ModelRefP) override {}
    void OnViewMoved(Viewport*, int) override {}

    // Registers with the view manager as transient handler, then as view monitor.
    void Register();
    // Drops both registrations (transient handler first).
    void Unregister();

    Camera* camera = nullptr;  // the camera shown; not owned; null until a camera tool installs
};

CameraViewMonitor& viewMonitor();  // a part of the plug-in state (state/PluginState.h)
