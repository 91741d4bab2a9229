// The operations all camera tools share: choosing the camera view, the tool prompt, the data point
// of an event, whether the camera editing tool is the current command, and the step values of the
// view editor. User-interface thread only.
#pragma once

#include "velahost/Tools.h"

// Makes `view` the camera view: publishes it, reads activeCamera from it, publishes the camera,
// marks all views for refresh, enables the camera items of the tool settings (views below 8),
// copies navInfo.accelerate into the settings flags and, for a view below 8, repairs the step
// values (RepairStepValues).
void SelectCameraView(int view);
// Shows entry n of the plug-in's prompt list (string list 2) as the host prompt.
void ShowToolPrompt(int n);
// *out := the event's design point when a tentative point is active or the Ruler has no origin;
// otherwise that point projected onto the plane through it perpendicular to the event view's
// direction. Returns out.
DPoint3d* GetToolDataPoint(DPoint3d* out, const OrbButtonEvent& event);
// True when the host's current command is the camera editing tool.
bool IsCameraToolActive();
// Restarts the host's current command when it is the camera editing tool.
void RestartCameraToolIfActive();
// Repairs the published step values for the camera of `view` (a distance below 0.0001 master units
// becomes a tenth of the eye–focus distance, an angle outside 0.01..45 becomes 5) and gives them
// to the view editor.
void RepairStepValues(int view);
