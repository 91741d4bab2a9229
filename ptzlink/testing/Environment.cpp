/*
 * Installs the requested replacements through one optional guard each; a null part leaves its
 * guard empty and its seam untouched.
 */
#include "ptzlink/testing/Environment.h"

namespace ptz::testing {

Environment::Environment(const Parts& parts) {
    if (parts.clock) clock_.emplace(*parts.clock);
    if (parts.timers) timers_.emplace(parts.timers);
    if (parts.driverFactory) driverFactory_.emplace(parts.driverFactory);
    if (parts.captureDevices) captureDevices_.emplace(parts.captureDevices);
    if (parts.faceTracking) faceTracking_.emplace(parts.faceTracking);
}

void Environment::SetCaptureDevices(CaptureDevices* devices) {
    // Reusing the guard keeps the value it first saved as the one to put back.
    if (captureDevices_)
        captureDevices_->Replace(devices);
    else
        captureDevices_.emplace(devices);
}

}  // namespace ptz::testing
