// The camera path pick: the key-in that lets the user identify an open curve element, whose
// curve then guides the navigation engine's forward motion (CameraNavigation's path operations).
// User-interface thread only.
#pragma once

#include "velahost/XenModel.h"
#include "velahost/XenTypes.h"

// Number of samples placed along a path.
constexpr int kPathSamples = 1000;

// Locate filter of the pick: 2 (accept) for an open element; 0 for a closed one (explanation:
// string 14 of the message list) or one that cannot be read.
int PathLocateFilter(ElementId element, ModelRefP model, char* explanation);
// Data point of the pick: the element hit there becomes the path (position 0 at the end nearer to
// the pick; eye height off) and the pick ends. A miss shows the locate's explanation and keeps
// picking; an element that cannot become a path ends the pick and changes nothing.
void OnPathDataPoint(const DPoint3d* point, int view);
// The key-in that starts the pick.
void StartPathLocate(const char* arguments);
// Ends the pick (also its reset): input generator off, default cursors.
void EndPathLocate();
