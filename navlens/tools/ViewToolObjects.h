// What the camera view tools (setup, swivel, focal distance, projection, roll) share when they
// start and end, and the camera recompute they all run after moving eye, focus or lens.
// User-interface thread only.
#pragma once

class Camera;

// Aids suspended; activeCamera with clip planes as given and no shift line; the view monitor
// showing activeCamera and registered (and muted by the navigation engine and both editors); the
// navigation engine on activeCamera, the monitor and navInfo.
void InstallViewToolObjects(bool showClipPlanes);
// Abandons a running navigation (the camera goes back), forgets the camera view unless the camera
// editing tool runs underneath, and drops the view monitor.
void ReleaseViewToolObjects();
// Window from the lens, up vector, window and clip distances of `camera`, from its eye, focus,
// angles and lens.
void RecomputeCamera(Camera& camera);
