// TrackingShow: the second half of the showcase. For each chosen camera model it sets up the
// closed tracking loop through CameraInit and CameraImageIn and writes annotated frames of the run
// (the first frame, every frame that moved the camera, the first frame after each move has
// settled, and the last) into a folder.
// Thread-safety: none; it changes the current directory and the library's global state. Call
// ShowTrackingInChild before the process has started any library thread.
#pragma once

#include <string>
#include <vector>

#include "TrackingLoop.h"

namespace showcase {

struct TrackingShowRun {
    std::string model;
    bool viscaOverIp = false;  // the camera was reached over VISCA over IP, not a serial line
    int typeCode = 0;
    bool ready = false;
    TrackingRun run;
    std::vector<std::string> pictures;  // file names written, in frame order
};

// Runs the loop for `model` (a simulated camera model with optics) with the face at
// (faceDx, faceDy) scene pixels from the scene centre; writes pictures below `folder` (absolute),
// named after `prefix`. The camera sits on a pseudo-terminal, or with viscaOverIp on the loopback
// network behind a visca-ip:// port entry.
TrackingShowRun ShowTracking(const std::string& model, int typeCode, int faceDx, int faceDy,
                             const std::string& folder, const std::string& prefix, bool viscaOverIp = false);

// The same in a child process of its own, so the run starts with the library's tracker as a new
// process has it (its counters outlive CameraUninit). Runs in this process instead when another
// thread runs (a child would lack it). A child that fails gives a run that is not ready.
TrackingShowRun ShowTrackingInChild(const std::string& model, int typeCode, int faceDx, int faceDy,
                                    const std::string& folder, const std::string& prefix,
                                    bool viscaOverIp = false);

}  // namespace showcase
