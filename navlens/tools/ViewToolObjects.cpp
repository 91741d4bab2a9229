/*
 * Connects the shared monitor, navigation engine and editors to the single active camera when a
 * view tool starts, and stops navigation and drops the monitor when it ends.
 */
#include "tools/ViewToolObjects.h"

#include "camera/Camera.h"
#include "camera/DrawingAids.h"
#include "editing/CameraHandleEditor.h"
#include "editing/CameraViewEditor.h"
#include "editing/CameraViewMonitor.h"
#include "navigation/CameraNavigation.h"
#include "state/NavInfo.h"
#include "tools/CameraToolOps.h"
#include "tools/CommandSupport.h"

void InstallViewToolObjects(bool showClipPlanes) {
    SuspendAids();
    activeCamera().showClipPlanes = showClipPlanes;
    activeCamera().showShiftLine = false;
    // The camera is set before registering, so the monitor already has one when it goes live.
    viewMonitor().camera = &activeCamera();
    viewMonitor().Register();
    navigationEditor().camera = &activeCamera();
    navigationEditor().monitor = &viewMonitor();
    navigationEditor().settings = &navInfo();
    // The editors that the tools and the dialog apply through mute the monitor too.
    viewEditor().monitor = &viewMonitor();
    handleEditor().monitor = &viewMonitor();
}

void ReleaseViewToolObjects() {
    // The running navigation is abandoned first, while its camera still has a view number and the
    // monitor is still attached.
    navigationEditor().OnResetButton(nullptr);
    if (!IsCameraToolActive()) activeCamera().viewNumber = XEN_NO_VIEW;
    DetachViewMonitor();
}

void RecomputeCamera(Camera& camera) {
    camera.UpdateWindowFromLens();
    camera.UpdateUpVector();
    camera.UpdateWindow();
    camera.UpdateClipDistances();
}
