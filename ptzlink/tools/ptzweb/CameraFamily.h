// CameraFamily: what the panel may offer for a camera, by the driver family that its type code
// names. The library's ability value carries no meaning beyond "ready" (non-zero), so what a
// family can do comes from how its driver and protocol work: whether a pan and a tilt can run at
// once, whether it steps by a picture offset, reports and sets a position, has presets of its own.
//
// Thread-safety: pure functions.
#pragma once

#include <nlohmann/json.hpp>

namespace ptzweb {

struct FamilyTraits {
    // A pan and a tilt started one after the other both keep running (the protocol drives the
    // axes separately); otherwise the second move stops the first axis.
    bool diagonal = false;
    // The driver's stop ends one axis at a time: a stop must be posted once per axis.
    bool stopPerAxis = false;
    // The worker takes one command at a time from a one-entry mailbox: the second move of a
    // diagonal waits until the first has been taken.
    bool mailbox = false;
    bool speeds = false;           // takes speed moves
    bool stepMove = false;         // CameraStepMove turns it by a picture offset
    bool stepZoom = false;         // CameraStepZoom zooms by a share of its range
    bool reportsPosition = false;  // CameraGetPos reads pan, tilt and zoom
    bool setsPosition = false;     // CameraSetPos goes to pan, tilt and zoom
    bool presets = false;          // presets of its own (CameraGetPos / CameraSetPos store and recall)
    int zoomMax = 0;               // highest zoom position, when it reports its zoom
};

// The traits of the family of `typeCode` (none for codes without a driver).
FamilyTraits TraitsOf(int typeCode);

// The traits as the page reads them ("diagonal", "stepMove", ...).
nlohmann::json Describe(const FamilyTraits& traits);

// Reads the current camera's position. The library's result sticks at success after any earlier
// success, so a read counts only when the driver wrote pan and tilt (the zoom comes with them).
bool ReadPosition(int* pan, int* tilt, int* zoom);

// Stops the current camera's motion as its family needs (once, or once per axis).
int StopMotion(const FamilyTraits& traits);

}  // namespace ptzweb
