/*
 * Connects the shared camera, view monitor and navigation engine for a camera view tool and parts
 * them again, so each InstallViewToolObjects needs a later ReleaseViewToolObjects.
 */
#include "tools/ViewToolObjects.h"

#include "camera/Camera.h"
#include "camera/DrawingAids.h"
#include "editing/CameraViewMonitor.h"
#include "frame/NavInfo.h"
#include "navigation/CameraNavigation.h"
#include "tools/CameraToolOps.h"

void InstallViewToolObjects(bool showClipPlanes) {
    SuspendAids();
    activeCamera.showClipPlanes = showClipPlanes;
    activeCamera.showShiftLine = false;
    viewMonitor.camera = &activeCamera;
    viewMonitor.Register();
    navigationEditor.camera = &activeCamera;
    navigationEditor.monitor = &viewMonitor;
    navigationEditor.settings = &navInfo;
}

void ReleaseViewToolObjects() {
    // Comes first because abandoning a navigation puts the camera back, while its view number and
    // monitor are still in place.
    navigationEditor.OnResetButton(nullptr);
    if (!IsCameraToolActive()) activeCamera.viewNumber = XEN_NO_VIEW;
    viewMonitor.Unregister();
}

void RecomputeCamera(Camera& camera) {
    camera.UpdateWindowFromLens();
    camera.UpdateUpVector();
    camera.UpdateWindow();
    camera.UpdateClipDistances();
}
