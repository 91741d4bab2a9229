// ViewHelpers: the direction a view looks along, and a screen point in a view window's unit
// square. User-interface thread only.
#pragma once

#include <cstdint>

#include "velahost/XenTypes.h"

// Bits of the second view flags word: the front and the back clip plane switched off.
constexpr uint32_t kFrontClipOff = 0x40000;
constexpr uint32_t kBackClipOff = 0x80000;
// The coordinate lock overrides that switch every lock off while a camera is dragged.
constexpr uint32_t kAllLocksOff = 0xFFFF;

// *direction := the unit direction of view `view`: camera position to target with the camera on,
// back face centre to front face centre of the view box with it off. Zero for a view number
// outside 0..7 or a view that is not active or not visible (then nothing else is written).
// contentRect (the view window's global content rectangle) and target (the camera target, or the
// front face centre) are written when not null. direction may be null.
void GetViewDirection(DVec3d* direction, ScreenRect* contentRect, DPoint3d* target, int view);

// Maps screenPoint (global pixels) into the view window: x −1 left .. +1 right, y −1 bottom .. +1
// top (0 when the window has no width or height), radius √(x²+y²) and angle atan2(x, y) radians
// (0 straight up, positive to the right). Outputs may be null. 0x8000, nothing written, when the
// window's rectangle cannot be read; else 0.
int ViewPointToUnit(double* x, double* y, double* radius, double* angle, const double screenPoint[2],
                    int view);
