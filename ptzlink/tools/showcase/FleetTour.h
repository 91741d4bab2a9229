// FleetTour: the first half of the showcase. It starts one simulated camera of every family the
// simulators know on its own pseudo-terminal, plus a simulated capture camera, lets CameraInit
// find them (the detection scan for the serial cameras; the capture camera is configured by hand,
// as the scan never detects it), then makes each camera current in turn and steers it, noting what
// the camera itself did.
// Thread-safety: none; it changes the current directory and the library's global state.
#pragma once

#include <string>
#include <vector>

namespace showcase {

// One steering action and what came of it.
struct TourAction {
    std::string command;  // e.g. "CameraRight, 300 ms, CameraStop"
    int result = 0;       // the _CAMERA_RETURN of the last call
    std::string effect;   // what the camera reports, e.g. "pan 32768 -> 33070"
};

struct TourCamera {
    int slot = 0;
    std::string model;
    std::string description;
    int typeCode = 0;  // as the configuration holds it after the scan (or by hand)
    int ability = 0;   // CameraGetAbility once current
    std::vector<TourAction> actions;
};

struct TourReport {
    std::vector<TourCamera> cameras;
    std::string configuration;  // the configuration file after the scan
    double scanSeconds = 0;
};

// Runs the tour in a fresh work folder.
TourReport TourFleet();

}  // namespace showcase
