// CameraHandle: the ten edit handles of a camera shown in the other views. The numbers are also
// the entries of the handle tool-tip string list and are what the handle list stores.
#pragma once

enum CameraHandle : int {
    Eye = 1,           // the eye (camera position)
    Focus = 2,         // the focus point
    ShiftPoint = 3,    // the shift point; shown only for an OffAxis camera
    Middle = 4,        // midpoint of eye and focus
    WindowCorner = 5,  // the lower left corner of the window on the focus plane
    FrontClip = 6,     // on the view axis at the front distance; hidden by display control 50
    BackClip = 7,      // on the view axis at the back distance; hidden by display control 51
    PitchRing = 8,     // red ring in the plane of the forward and up axes
    HeadingRing = 9,   // green ring in the plane of the right and forward axes
    RollRing = 10,     // blue ring in the plane of the up and right axes
};

// True for the three rotation rings.
inline bool IsRingHandle(int handle) {
    return handle >= PitchRing && handle <= RollRing;
}
