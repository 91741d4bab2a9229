// PublishCamera: copies a camera into the settings record the tool settings dialog shows, and
// optionally brings the dialog's camera and lens items up to date.
// User-interface thread only.
#pragma once

class Camera;

// Copies eye, focus, projection kind, focus distance, angles, half sizes, clip distances and
// fractions of `camera`, and its horizontal and vertical lens angles (degrees) and aspect, into
// g_guiItemsData. With `synchronise` it then re-synchronises the dialog items that show them and
// the lens values of the camera's view. Nothing for a null camera.
void PublishCamera(const Camera* camera, bool synchronise);

// The lens values of the host's dialog state (angle in degrees, lens length, kind) from the camera
// of `view`: its own lens with the camera on, the normal standard lens with it off.
void RefreshLensState(int view);

// The first of the host's standard lenses (0..6) whose angle is within 0.1 degrees of `degrees`;
// 7 (custom) when none is.
int MatchingStandardLens(double degrees);
