// What the tool-starting key-in commands share: refusing a 2-D model, preparing the camera objects
// for a tool, and forgetting a camera view that no longer holds a camera. User-interface thread
// only.
#pragma once

#include "camera/ProjectionKind.h"

// What ApplyProjectionToView applies: the kind, and the lens angle when two values were given (a
// part of the plug-in state, pendingProjection()).
struct PendingProjection {
    int kind = Centered;
    double lensAngle = 0.0;
    int values = 0;
};

// GetPreferredViewport's choice for the key-ins: only a view that the arguments name.
constexpr int kExplicitViewOnly = 6;

// False, after starting the host's default command and showing host error 2003, when the active
// model is not 3-D; true otherwise.
bool RequireModel3D();
// Aids suspended; activeCamera without clip planes and shift line; the view monitor showing
// activeCamera and registered; handle editor (eye, focus, middle), navigation engine and view
// editor on activeCamera and the monitor.
void PrepareCameraObjects();
// The shared part of preparing and installing: activeCamera's clip planes and shift line shown or
// not, the view monitor showing activeCamera and registered, the handle and view editors and the
// navigation engine on activeCamera and the monitor (the engine also on navInfo). The handle list
// is the caller's.
void AttachCameraObjects(bool showGuides);
// Drops the view monitor's registrations and takes it from the editors and the navigation engine,
// so that none of them registers it again while no camera tool runs.
void DetachViewMonitor();
// When activeCamera is not valid: the published camera view becomes 8 (none).
void ClearCameraSelectionIfInvalid();
